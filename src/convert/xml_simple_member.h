// The document loop's fast path for the commonest values: one member with a plain key whose value
// is a plain scalar, an array of plain scalars, or again such an object, as `{"id": 7}`,
// `{"tags": ["x", "y"]}`, `{"a": {"b": true}}` or the `, "name": "Ann"}` a streamed read stands
// on after a comma. Such a value is read by the lenient grammar the compact reader walks and
// written exactly as the segment scanner would write its compact text, in one pass over the text
// and straight into the output block; any other value is theirs. A string may hold escapes and
// characters beyond ASCII as long as its compact text holds none of the scanner's marks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/xml_emit.h"
#include "platform/error_trap.h"

namespace korvalen {

template <class CharT>
class SimpleMemberPath {
 public:
  SimpleMemberPath(XmlEmitState& state, const XmlOptions& options);

  // Converts the value at the 1-based `position` when it has one of the simple shapes, no array
  // is open and the stream has direct room for its lines. True when it did, `position` then past
  // it; false, with nothing read or written, when the general path must take the value.
  bool TryConvert(std::basic_string_view<CharT> text, std::int64_t& position, XmlTextStream& out,
                  ErrorTrap& trap);

  // Hands the direct lines written so far to the stream and puts the last direct value's names
  // into TagStack, as its start tags would have: due before anything else writes to the stream
  // or reads TagStack.
  void Settle();

 private:
  // A part of the text by 0-based index and length; a rendered part is in rendered_ instead.
  struct Span {
    std::size_t start = 0;
    std::size_t length = 0;
    bool rendered = false;
  };

  // Reads a value with the lenient grammar, as the compact reader would, and stops at the first
  // thing that makes it other than simple.
  class ValueReader;

  bool Convert(std::basic_string_view<CharT> text, std::int64_t& position, XmlTextStream& out,
               ErrorTrap& trap);
  // Takes fresh room from `out` when the rest of the current room is shorter than `size`.
  bool MakeRoom(XmlTextStream& out, std::size_t size);

  XmlEmitState& state_;
  const XmlOptions& options_;
  std::string array_tag_;    // encoded; empty when it is not plain ASCII
  bool array_tags_ = false;  // arrays can be written directly
  // Room taken from the stream, filled line after line and committed in one go.
  XmlTextStream* out_ = nullptr;
  std::span<char> room_;
  std::size_t filled_ = 0;
  // Values of one shape come in runs: after misses the path lets more values pass before it
  // looks again, so text made of other values pays little for it.
  unsigned misses_ = 0;
  unsigned skip_ = 0;
  // The last miss was a number the classic rules repair: a trait of that value alone, which says
  // nothing of the values after it.
  bool number_miss_ = false;
  // Longer chains and arrays are left to the general path.
  static constexpr std::size_t kLongestChain = 8;
  static constexpr std::size_t kMostItems = 1024;
  // The names of a value's objects, outermost first.
  struct Names {
    std::string text;
    std::array<Span, kLongestChain> levels;
    std::size_t count = 0;
    std::string_view operator[](std::size_t level) const {
      return std::string_view(text).substr(levels[level].start, levels[level].length);
    }
  };
  // One set for the value being read, the other for the last value written: TagStack is to hold
  // the latter's names from tag_depth_ on once settled (consecutive direct values start at the
  // same depth, so only the last one's names count). A written value flips the two.
  Names& Reading() { return names_[reading_]; }
  Names& Written() { return names_[reading_ ^ 1]; }
  std::array<Names, 2> names_;
  std::size_t reading_ = 0;
  // Lays out the lines of a value read with `names`, on the shared line layout.
  template <class Sink>
  void Lay(Sink& sink, const Names& names, std::basic_string_view<CharT> text, Span value,
           bool array, std::size_t depth, bool tabs) const;
  // Writes a value's or an item's text, from the input or rendered.
  template <class Sink>
  void Put(Sink& sink, std::basic_string_view<CharT> text, Span part) const;

  std::vector<Span> items_;  // the array items of the value being read
  // The compact text of the strings that are not the input's characters as they stand.
  std::string rendered_;
  std::size_t tag_depth_ = 0;
  bool tags_pending_ = false;
};

extern template class SimpleMemberPath<char16_t>;
extern template class SimpleMemberPath<char>;
extern template class SimpleMemberPath<char8_t>;

}  // namespace korvalen
