// An in-memory output text stream: keeps everything written, CR LF line ends included, and can
// be told to fail every write the way a file that could not be created does. It offers direct
// room only when asked to, as a file's output block does.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/xml_emit.h"
#include "platform/runtime_error.h"
#include "platform/windows1252.h"

namespace korvalen {

class MemoryTextStream : public XmlTextStream {
 public:
  void Write(TextView text) override {
    ++calls_;
    if (failure_) throw *failure_;
    text_ += text;
  }

  void WriteLine(TextView text) override {
    ++calls_;
    if (failure_) throw *failure_;
    text_ += text;
    text_ += kCrLf;
  }

  std::span<char> DirectRoom() override {
    if (failure_) return {};
    return room_;
  }

  void CommitDirect(std::size_t count) override {
    ++direct_writes_;
    text_ += DecodeWindows1252(std::string_view(room_.data(), count));
  }

  void FailEveryWrite(RuntimeError failure) { failure_ = std::move(failure); }
  void OfferDirectRoom(std::size_t bytes) { room_.assign(bytes, '\0'); }

  const Text& text() const { return text_; }
  int calls() const { return calls_; }
  int direct_writes() const { return direct_writes_; }

 private:
  Text text_;
  int calls_ = 0;
  int direct_writes_ = 0;
  std::vector<char> room_;
  std::optional<RuntimeError> failure_;
};

}  // namespace korvalen
