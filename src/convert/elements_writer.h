// The `elements` format: the root element named by the root tag, an object member as an
// element named by its key, an array item as an element named by the array tag, scalars as
// text (numbers as written), null as an empty element.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "convert/byte_sink.h"
#include "convert/key_name_cache.h"
#include "convert/standard_layout.h"
#include "convert/standard_xml.h"
#include "json/byte_source.h"

namespace korvalen {

class ElementsWriter {
 public:
  ElementsWriter(BufferedWriter& out, const StandardXmlOptions& options);

  void StartObject();
  void StartArray();
  void EndObject() { CloseContainer(); }
  void EndArray() { CloseContainer(); }
  void Key(std::string_view body, unsigned bits);
  void String(std::string_view body, unsigned bits);
  void Number(std::string_view text);
  void True();
  void False();
  void Null();

  // Characters XML does not allow, written as U+FFFD.
  std::uint64_t replaced() const { return replaced_; }

 private:
  enum Parent : std::uint8_t { kInObject, kInArray };
  // Leaf copies its text with CopyPadded: these are padded as the reader's bodies are.
  static constexpr char kTrue[4 + kCopyPadding] = "true";
  static constexpr char kFalse[5 + kCopyPadding] = "false";
  // Keys that are names as written are copied here, with room for CopyPadded.
  static constexpr std::size_t kPlainKeyBytes = 256;
  // Line start, "<", the value's name and `suffix` (at most 2 bytes).
  [[gnu::always_inline]] inline void StartTag(std::string_view suffix);
  // StartTag for a name too long to be written in one piece.
  [[gnu::noinline]] void StartLongTag(std::string_view suffix);
  // "</name>" at `at`, where the room EndTagBytes(name) asks for was reserved.
  void EndTag(char* at, std::string_view name);
  // Keeps the open container's end tag, so that closing it is one copy.
  void PushEndTag(std::string_view name, bool parent_in_array);
  [[gnu::always_inline]] inline void OpenContainer(Parent kind);
  void CloseContainer();
  // `text` is padded (CopyPadded).
  [[gnu::always_inline]] inline void Leaf(std::string_view text);
  void WriteText(std::string_view body);

  BufferedWriter& out_;
  StandardLayout layout_;
  // The tags, each followed by kCopyPadding bytes in its storage, as every name value_name_ holds.
  const std::string root_tag_storage_;
  const std::string array_tag_storage_;
  const std::string_view root_tag_;
  const std::string_view array_tag_;
  // "</" + the array tag + ">", with the same spare bytes.
  const std::string array_end_tag_storage_;
  const std::string_view array_end_tag_;
  // The end tags of the open containers end to end: an array item's is the byte 1; any other's
  // is "</name>", its size (4 bytes) and the byte 0. kCopyPadding bytes spare at the end.
  std::string end_tags_;
  std::size_t end_tags_used_ = 0;
  bool in_array_ = false;  // whether the innermost open container is an array
  KeyNameCache key_names_;
  // The name of the value that begins now: the root tag, the pending member's name (in
  // key_names_ or plain_key_) or the array tag.
  std::string_view value_name_;
  char plain_key_[kPlainKeyBytes + kCopyPadding] = {};
  std::uint64_t replaced_ = 0;
};

// The whole `elements` document for one input: declaration, root element, content.
StandardXmlResult WriteElementsXml(json::ByteSource& input, BufferedWriter& out,
                                   const StandardXmlOptions& options,
                                   const std::function<void(std::uint64_t)>& progress);

}  // namespace korvalen
