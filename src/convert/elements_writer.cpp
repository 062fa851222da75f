/*
 * Turns a strict JSON reader's events into XML in the elements format, where each value becomes an
 * element named after its key, after the array tag inside an array, or after the root tag at the
 * top. ElementsWriter receives the events and keeps two pieces of state: the name the next value
 * will take, and a byte stack of pending end tags that CloseContainer pops. StandardLayout
 * supplies the room for each tag, placed after its indentation. WriteElementsXml writes the
 * declaration, runs the reader over the input and returns its error and the count of replaced
 * characters.
 */
#include "convert/elements_writer.h"

#include <algorithm>
#include <cstring>

#include "convert/xml_names.h"
#include "json/block_scan.h"
#include "json/char_class.h"
#include "json/strict_reader.h"
#include "json/utf8.h"

namespace korvalen {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Copies `bytes` to `at`; the position after them.
char* Put(char* at, std::string_view bytes) {
  CopyBytes(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

// The room EndTag needs at its position: none for a name too long to be written in one piece.
std::size_t EndTagBytes(std::string_view name) {
  // The 3 extra bytes are "</" and ">"; for example, "item" needs 7. Returning 0 tells EndTag to
  // write the tag in pieces.
  return name.size() < StandardLayout::kMostTag - 8 ? name.size() + 3 : 0;
}

}  // namespace

// Each stored tag is followed by kCopyPadding zero bytes so that CopyPadded may read past its end,
// while the views cover only the tag itself. value_name_ starts as the root tag, so the top-level
// value is named after it.
ElementsWriter::ElementsWriter(BufferedWriter& out, const StandardXmlOptions& options)
    : out_(out),
      layout_(out, options.tabs),
      root_tag_storage_(options.root_tag + std::string(kCopyPadding, '\0')),
      array_tag_storage_(options.array_tag + std::string(kCopyPadding, '\0')),
      root_tag_(root_tag_storage_.data(), options.root_tag.size()),
      array_tag_(array_tag_storage_.data(), options.array_tag.size()),
      array_end_tag_storage_("</" + options.array_tag + ">" + std::string(kCopyPadding, '\0')),
      array_end_tag_(array_end_tag_storage_.data(), options.array_tag.size() + 3),
      end_tags_(1024, '\0'),
      value_name_(root_tag_) {}

void ElementsWriter::StartTag(std::string_view suffix) {
  const std::string_view name = value_name_;
  if (name.size() < StandardLayout::kMostTag - 8) [[likely]] {
    // The room includes kCopyPadding because CopyPadded may write beyond the name. Put then writes
    // the suffix exactly, and the commit ends there.
    char* at = layout_.StartTagRoom(1 + name.size() + suffix.size() + kCopyPadding);
    *at = '<';
    CopyPadded(at + 1, name.data(), name.size());
    out_.Commit(Put(at + 1 + name.size(), suffix));
    return;
  }
  StartLongTag(suffix);
}

void ElementsWriter::StartLongTag(std::string_view suffix) {
  const std::string_view name = value_name_;
  // For a long name, only the indentation goes through the layout room; the tag itself is appended
  // piece by piece.
  out_.Commit(layout_.StartTagRoom(0));
  out_.Put('<');
  out_.Append(name);
  out_.Append(suffix);
}

void ElementsWriter::EndTag(char* at, std::string_view name) {
  if (EndTagBytes(name) > 0) {
    out_.Commit(Put(Put(Put(at, "</"), name), ">"));
    return;
  }
  out_.Commit(at);
  out_.Append("</");
  out_.Append(name);
  out_.Put('>');
}

void ElementsWriter::Key(std::string_view body, unsigned bits) {
  // Most keys are names already: they need neither an encoding nor the cache's look-up.
  if (bits == 0 && body.size() <= kPlainKeyBytes && IsPlainKeyNamePadded(body)) {
    CopyPadded(plain_key_, body.data(), body.size());
    value_name_ = std::string_view(plain_key_, body.size());
    return;
  }
  value_name_ = key_names_.NameOf(body);
}

void ElementsWriter::PushEndTag(std::string_view name, bool parent_in_array) {
  // An array's items all end with the array tag's end tag: one byte says so, which keeps a
  // deeply nested array as small as its brackets.
  const std::size_t size = parent_in_array ? 0 : name.size() + 3;
  // The 5 trailer bytes are a 4-byte length and a 0 flag. The padding lets CopyPadded overrun the
  // name.
  const std::size_t need = end_tags_used_ + size + 5 + kCopyPadding;
  if (need > end_tags_.size()) end_tags_.resize(std::max(need, 2 * end_tags_.size()));
  char* at = end_tags_.data() + end_tags_used_;
  if (parent_in_array) {
    at[0] = 1;
    end_tags_used_ += 1;
    return;
  }
  at[0] = '<';
  at[1] = '/';
  CopyPadded(at + 2, name.data(), name.size());
  at += 2 + name.size();
  at[0] = '>';
  const auto size32 = static_cast<std::uint32_t>(size);
  // For example, "a" stores "</a>", then the length 4, then 0, which is 9 bytes in all.
  // CloseContainer reads this back from the end.
  std::memcpy(at + 1, &size32, 4);
  at[5] = 0;
  end_tags_used_ += size + 5;
}

void ElementsWriter::OpenContainer(Parent kind) {
  StartTag(">");
  // This records the enclosing in_array_ and the container's own name before either is replaced
  // below.
  PushEndTag(value_name_, in_array_);
  layout_.Opened();
  in_array_ = kind == kInArray;
  if (in_array_) value_name_ = array_tag_;
}

void ElementsWriter::CloseContainer() {
  // The last byte tells whether the closed container's parent was an array. A value of 1 means its
  // end tag is the shared array end tag; 0 means the length sits in the 4 bytes before it. Reading
  // it also restores the parent's in_array_.
  in_array_ = end_tags_[--end_tags_used_] != 0;
  std::string_view kept = array_end_tag_;
  if (!in_array_) {
    std::uint32_t size;
    std::memcpy(&size, end_tags_.data() + end_tags_used_ - 4, 4);
    // For example, with "</a>" stored at offset 0, used goes 9→8, the length is read as 4, and
    // used drops to 0.
    end_tags_used_ -= size + 4;
    kept = std::string_view(end_tags_.data() + end_tags_used_, size);
  }
  const char* tag = kept.data();
  const std::size_t size = kept.size();
  // The trailer and the spare bytes behind the tag let it be copied sixteen bytes at a time.
  if (size + kCopyPadding <= StandardLayout::kMostTag) {
    char* at = layout_.EndTagRoom(size + kCopyPadding);
    CopyPadded(at, tag, size);
    out_.Commit(at + size);
  } else {
    out_.Commit(layout_.EndTagRoom(0));
    out_.Append(std::string_view(tag, size));
  }
  // The next item of an enclosing array is named after the array tag again.
  if (in_array_) value_name_ = array_tag_;
}

void ElementsWriter::Leaf(std::string_view text) {
  const std::string_view name = value_name_;
  // On the fast path, the whole element "<name>text</name>" is written into one room. For example,
  // "id" with "42" gives "<id>42</id>", which is 11 bytes, or 2·2+2+5.
  if (2 * name.size() + text.size() < StandardLayout::kMostTag - 8 - kCopyPadding) {
    char* at = layout_.StartTagRoom(2 * name.size() + text.size() + 5 + kCopyPadding);
    *at = '<';
    CopyPadded(at + 1, name.data(), name.size());
    at += 1 + name.size();
    *at = '>';
    CopyPadded(at + 1, text.data(), text.size());
    at += 1 + text.size();
    at[0] = '<';
    at[1] = '/';
    CopyPadded(at + 2, name.data(), name.size());
    at += 2 + name.size();
    *at = '>';
    out_.Commit(at + 1);
    return;
  }
  StartTag(">");
  out_.Append(text);
  EndTag(out_.Room(EndTagBytes(name)), name);
}

void ElementsWriter::StartObject() { OpenContainer(kInObject); }
void ElementsWriter::StartArray() { OpenContainer(kInArray); }
void ElementsWriter::Number(std::string_view text) { Leaf(text); }
void ElementsWriter::True() { Leaf(std::string_view(kTrue, 4)); }
void ElementsWriter::False() { Leaf(std::string_view(kFalse, 5)); }

// A null is an empty element, so no end tag is pushed.
void ElementsWriter::Null() { StartTag("/>"); }

void ElementsWriter::String(std::string_view body, unsigned bits) {
  // Well-formed text without markup, escapes or rare characters is written as it stands.
  if ((bits & ~json::kBodyNonAscii) == 0) {
    Leaf(body);
    return;
  }
  StartTag(">");
  WriteText(body);
  const std::string_view name = value_name_;
  EndTag(out_.Room(EndTagBytes(name)), name);
}

void ElementsWriter::WriteText(std::string_view body) {
  while (!body.empty()) {
    const std::size_t run = json::ElementsPlainRun(body.data(), body.data() + body.size());
    if (run > 0) {
      out_.Append(body.substr(0, run));
      body.remove_prefix(run);
      if (body.empty()) return;
    }
    // A raw markup byte in the body is replaced by its entity.
    const std::string_view raw_entity = json::XmlMarkupEntity(static_cast<unsigned char>(body[0]));
    if (!raw_entity.empty()) {
      out_.Append(raw_entity);
      body.remove_prefix(1);
      continue;
    }
    // A character that is not plain, such as an escape or a rare character, is decoded so that it
    // can be checked.
    const json::BodyCharacter c = json::NextBodyCharacter(body);
    body.remove_prefix(c.length);
    // Lone surrogates and characters XML forbids are written as the replacement and counted for
    // NoteReplacedCharacters.
    if (c.lone_surrogate || !json::IsXmlCharacter(c.code_point)) {
      out_.Append(kReplacement);
      ++replaced_;
    } else if (const std::string_view entity = json::XmlMarkupEntity(c.code_point);
               !entity.empty()) {
      out_.Append(entity);
    } else if (c.code_point == '\r') {
      out_.Append("&#xD;");  // a raw CR would reach the reader as a line feed
    } else {
      // UTF-8 needs at most 4 bytes per code point.
      char* at = out_.Room(4);
      out_.Commit(at + json::EncodeUtf8(c.code_point, at));
    }
  }
}

StandardXmlResult WriteElementsXml(json::ByteSource& input, BufferedWriter& out,
                                   const StandardXmlOptions& options,
                                   const std::function<void(std::uint64_t)>& progress) {
  out.Append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  ElementsWriter writer(out, options);
  // The reader's memory is sized from the input's size hint.
  const StandardReaderMemory memory(options.input_size);
  json::StrictReader<ElementsWriter> reader(input, writer, memory.span());
  if (progress) reader.SetProgress(progress);
  StandardXmlResult result;
  result.error = reader.Parse();
  // The final newline is written even when Parse returned an error.
  out.Put('\n');
  result.replaced = writer.replaced();
  return result;
}

}  // namespace korvalen
