// An output text stream that hands a long value's XML on in stretches, with a call between
// them that lets the window process its events.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "convert/xml_emit.h"

namespace korvalen {

class PacedTextStream final : public XmlTextStream {
 public:
  // `keep_live` runs each time another `stretch` characters of one value have gone to `out`.
  PacedTextStream(XmlTextStream& out, std::function<void()> keep_live,
                  std::size_t stretch = kKeepLiveCharacters)
      : out_(out), keep_live_(std::move(keep_live)), stretch_(stretch), room_(stretch) {}

  // Ordinary values stay below a stretch: counting starts afresh with each value.
  void BeginValue() { room_ = stretch_; }

  // The same characters reach `out`, in pieces when the text is longer than the room left.
  void Write(TextView text) override;
  void WriteLine(TextView text) override;
  // UTF-8 is paced by the 16-bit units it stands for.
  void WriteUtf8(std::string_view utf8, bool ascii) override;
  void WriteLineUtf8(std::string_view utf8, bool ascii) override;
  std::span<char> DirectRoom() override { return out_.DirectRoom(); }
  void CommitDirect(std::size_t count) override { out_.CommitDirect(count); }

 private:
  // Writes all of `text` but what fits the current stretch; returns the rest.
  TextView Pace(TextView text);
  std::string_view Pace(std::string_view utf8, bool ascii);

  XmlTextStream& out_;
  std::function<void()> keep_live_;
  std::size_t stretch_;
  std::size_t room_;
};

}  // namespace korvalen
