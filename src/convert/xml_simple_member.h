// The document loop's fast path for its commonest value: one member with a plain key and a plain
// scalar, such as `{"id": 7}` or the `, "name": "Ann"}` a streamed read stands on after a comma.
// Such a value is read and written exactly as the compact reader and the segment scanner would,
// in one pass over the text and straight into the output block; any other value is theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/xml_emit.h"
#include "platform/error_trap.h"

namespace korvalen {

template <class CharT>
class SimpleMemberPath {
 public:
  explicit SimpleMemberPath(XmlEmitState& state) : state_(state) {}

  // Converts the value at the 1-based `position` when it is a simple member, no array is open
  // and the stream has direct room for its line. True when it did, `position` then past it;
  // false, with nothing read or written, when the general path must take the value.
  bool TryConvert(std::basic_string_view<CharT> text, std::int32_t& position,
                  const XmlOptions& options, XmlTextStream& out, ErrorTrap& trap);

  // Hands the direct lines written so far to the stream and puts the last direct value's name
  // into TagStack, as its start tag would have: due before anything else writes to the stream
  // or reads TagStack.
  void Settle();

 private:
  bool Convert(std::basic_string_view<CharT> text, std::int32_t& position,
               const XmlOptions& options, XmlTextStream& out, ErrorTrap& trap);
  // The member's key as the key reader would take it, when it needs none of its rarer rules;
  // `i` is a 0-based index.
  bool ReadPlainKey(std::basic_string_view<CharT> text, std::size_t& i);

  // Takes fresh room from `out` when the rest of the current room is shorter than `size`.
  bool MakeRoom(XmlTextStream& out, std::size_t size);

  XmlEmitState& state_;
  // Room taken from the stream, filled line after line and committed in one go.
  XmlTextStream* out_ = nullptr;
  std::span<char> room_;
  std::size_t filled_ = 0;
  // Values of one shape come in runs: after misses the path lets more values pass before it
  // looks again, so text made of other values pays little for it.
  unsigned misses_ = 0;
  unsigned skip_ = 0;
  std::string key_;
  std::string name_;
  // The name TagStack[tag_depth_] is to hold once settled; consecutive direct values share the
  // depth, so only the last one's name counts.
  std::string tag_;
  std::size_t tag_depth_ = 0;
  bool tag_pending_ = false;
};

extern template class SimpleMemberPath<char16_t>;
extern template class SimpleMemberPath<char>;

}  // namespace korvalen
