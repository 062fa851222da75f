/*
 * Turns the strict reader's JSON events into the XML form of JSON, each event writing its element
 * straight into the BufferedWriter. Containers push their kind on open_ so that CloseContainer can
 * pick the end tag. Key runs before its value's event and parks the key in one of two forms: a
 * finished ` key="..."` attribute in short_key_, or the raw body in long_key_. The next start tag
 * uses up whichever is parked. The namespace on the first start tag and a long key both go through
 * the out-of-line BeginRareStartTag. String bodies are copied in plain runs, with markup turned
 * into entities and characters the format cannot hold written as JSON escapes, which an escaped or
 * escaped-key attribute then flags.
 */
#include "convert/xpath_writer.h"

#include <cstring>

#include "json/block_scan.h"
#include "json/char_class.h"
#include "json/strict_reader.h"
#include "json/utf8.h"

namespace korvalen {
namespace {

// Only BeginRareStartTag writes this, and only while outermost_ is set, so it appears on the first
// start tag alone. Its leading space separates it from the element name.
constexpr std::string_view kNamespace = " xmlns=\"http://www.w3.org/2005/xpath-functions\"";

// Characters written as JSON escapes: controls, C1 controls, what XML forbids, the backslash.
bool IsEscaped(const json::BodyCharacter& c) {
  // A lone surrogate has no UTF-8 form, so it can only stay an escape.
  const std::uint32_t p = c.code_point;
  return c.lone_surrogate || p < 0x20 || (p >= 0x7F && p <= 0x9F) || p == '\\' ||
         !json::IsXmlCharacter(p);
}

// Every character IsEscaped takes is below U+10000.
void WriteEscape(BufferedWriter& out, std::uint32_t c) {
  char* at = out.Room(6);
  out.Commit(at + json::WriteJsonEscape(static_cast<char16_t>(c), at));
}

// The character a raw multi-byte sequence starting with 0xC2 or 0xEF stands for, when the
// format escapes it (a C1 control, U+FFFE, U+FFFF); 0 otherwise.
std::uint32_t EscapedRawCharacter(std::string_view body) {
  const auto lead = static_cast<unsigned char>(body[0]);
  const auto second = static_cast<unsigned char>(body[1]);
  // A lead byte of 0xC2 covers U+0080 to U+00BF, and the code point equals the second byte. For
  // example, C2 85 gives 0x85, which is nonzero because continuation bytes are at least 0x80.
  if (lead == 0xC2) return second <= 0x9F ? second : 0;
  if (lead == 0xEF && second == 0xBF) {
    const auto third = static_cast<unsigned char>(body[2]);
    // For example, EF BF BE gives 0xFFC0 | 0x3E = 0xFFFE, and EF BF BF gives 0xFFFF. Third bytes
    // below 0xBE are ordinary characters.
    if (third >= 0xBE) return 0xFFC0u | (third & 0x3Fu);
  }
  return 0;
}

// Copies `bytes` to `at`; the position after them.
char* Put(char* at, std::string_view bytes) {
  // Returns the end so that calls can be nested, as in Leaf's Put(Put(Put(...))).
  CopyBytes(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

}  // namespace

// Walks the body the way WriteText does but writes nothing, stopping at the first character
// WriteText would write as a JSON escape. The bits decide whether a cheap backslash-only search is
// enough.
bool NeedsJsonEscape(std::string_view body, unsigned bits) {
  if ((bits & json::kBodyRare) == 0) {
    // Without a rare character only a backslash escape can stand for one: the text between
    // escapes needs no look.
    for (std::size_t at = body.find('\\'); at != std::string_view::npos; at = body.find('\\', at)) {
      const json::BodyCharacter c = json::NextBodyCharacter(body.substr(at));
      if (IsEscaped(c)) return true;
      at += c.length;
    }
    return false;
  }
  while (!body.empty()) {
    // The byte after the run is one of the cases handled below: DEL, a backslash, a 0xC2 or 0xEF
    // lead, or a markup character.
    const std::size_t run = json::XpathPlainRun(body.data(), body.data() + body.size());
    body.remove_prefix(run);
    if (body.empty()) return false;
    const auto lead = static_cast<unsigned char>(body[0]);
    // A raw DEL is one byte and always falls in IsEscaped's 0x7F to 0x9F range.
    if (lead == 0x7F) return true;
    if (lead == '\\') {
      const json::BodyCharacter c = json::NextBodyCharacter(body);
      if (IsEscaped(c)) return true;
      body.remove_prefix(c.length);
    } else if (lead == 0xC2 || lead == 0xEF) {
      if (EscapedRawCharacter(body) != 0) return true;
      // Sequences that are not escaped are skipped whole: two bytes after 0xC2, three after 0xEF.
      body.remove_prefix(lead == 0xC2 ? 2 : 3);
    } else {
      body.remove_prefix(1);  // & < >
    }
  }
  return false;
}

XpathWriter::XpathWriter(BufferedWriter& out, bool tabs) : out_(out), layout_(out, tabs) {}

void XpathWriter::Key(std::string_view body, unsigned bits) {
  // Kept until the value's event: the reader's view of it does not live that long. A key
  // without markup, escapes or rare characters is the attribute's text as it is.
  if ((bits & ~json::kBodyNonAscii) == 0 && body.size() <= kShortKeyBytes) {
    // Layout: the six bytes ` key="`, then the body, then the closing quote, giving body.size() +
    // 7 bytes. For example, the key id becomes ` key="id"`, nine bytes. The size limit keeps this
    // within short_key_.
    std::memcpy(short_key_, " key=\"", 6);
    CopyPadded(short_key_ + 6, body.data(), body.size());
    short_key_[6 + body.size()] = '"';
    key_attribute_ = std::string_view(short_key_, body.size() + 7);
    return;
  }
  // Taken when the body has any bit besides non-ASCII, or is longer than kShortKeyBytes. The copy
  // is owned here and written later by BeginRareStartTag through WriteText.
  long_key_.assign(body);
  long_key_pending_ = true;
}

bool XpathWriter::WriteText(std::string_view body, bool attribute) {
  bool escaped = false;
  while (!body.empty()) {
    const std::size_t run = json::XpathPlainRun(body.data(), body.data() + body.size());
    // Plain runs go out as one append, without looking at each byte.
    if (run > 0) {
      out_.Append(body.substr(0, run));
      body.remove_prefix(run);
      if (body.empty()) break;
    }
    const auto lead = static_cast<unsigned char>(body[0]);
    std::uint32_t c;
    if (lead == '\\') {
      const json::BodyCharacter decoded = json::NextBodyCharacter(body);
      body.remove_prefix(decoded.length);
      // An escaped character is written back as a JSON escape. Any other decoded escape falls
      // through as the code point c, for the entity or UTF-8 step below.
      if (IsEscaped(decoded)) {
        WriteEscape(out_, decoded.code_point);
        escaped = true;
        continue;
      }
      c = decoded.code_point;
    } else if (lead == 0x7F) {
      WriteEscape(out_, 0x7F);
      escaped = true;
      body.remove_prefix(1);
      continue;
    } else if (lead == 0xC2 || lead == 0xEF) {
      const std::size_t length = lead == 0xC2 ? 2 : 3;
      if (const std::uint32_t special = EscapedRawCharacter(body)) {
        WriteEscape(out_, special);
        escaped = true;
      } else {
        // A C2 or EF sequence that needs no escape is copied through as raw bytes.
        out_.Append(body.substr(0, length));
      }
      body.remove_prefix(length);
      continue;
    } else {
      // Any other byte the plain run stopped on is a single-byte markup character.
      c = lead;
      body.remove_prefix(1);
    }
    if (const std::string_view entity = json::XmlMarkupEntity(c); !entity.empty()) {
      out_.Append(entity);
    } else if (c == '"' && attribute) {
      out_.Append("&quot;");
    } else {
      char* at = out_.Room(4);
      out_.Commit(at + json::EncodeUtf8(c, at));
    }
  }
  return escaped;
}

char* XpathWriter::TagHead(std::string_view element, std::size_t more) {
  // The two padding allowances leave slack for the padded copy of the element here and the padded
  // copy the caller makes after it.
  char* at = layout_.StartTagRoom(1 + element.size() + more + 2 * kCopyPadding);
  *at = '<';
  CopyPadded(at + 1, element.data(), element.size());
  return at + 1 + element.size();
}

char* XpathWriter::BeginStartTag(std::string_view element, std::size_t more) {
  // The namespace and a key that needs writing piece by piece come rarely: kept out of line.
  if (outermost_ || long_key_pending_) [[unlikely]] {
    return BeginRareStartTag(element, more);
  }
  const std::string_view attribute = key_attribute_;
  // Cleared before use, so the following start tags (an array's items, a nested container's
  // children) carry no key unless Key runs again.
  key_attribute_ = {};
  char* at = TagHead(element, attribute.size() + more);
  CopyPadded(at, attribute.data(), attribute.size());
  return at + attribute.size();
}

char* XpathWriter::BeginRareStartTag(std::string_view element, std::size_t more) {
  const std::string_view attribute = key_attribute_;
  key_attribute_ = {};
  // On later tags the size is zero, so the Put below writes nothing.
  const std::size_t namespace_size = outermost_ ? kNamespace.size() : 0;
  char* at = TagHead(element, namespace_size + attribute.size() + more);
  at = Put(at, kNamespace.substr(0, namespace_size));
  outermost_ = false;
  CopyPadded(at, attribute.data(), attribute.size());
  at += attribute.size();
  if (!long_key_pending_) return at;
  long_key_pending_ = false;
  // Committed before WriteText, because WriteText appends through out_ itself and the room would
  // otherwise be overwritten.
  out_.Commit(Put(at, " key=\""));
  const bool escaped = WriteText(long_key_, true);
  out_.Put('"');
  // Marks a key that holds JSON escapes, as the escaped attribute does for a string.
  if (escaped) out_.Append(" escaped-key=\"true\"");
  // The writer's position has moved past the key, so the caller's `more` bytes need fresh room.
  return out_.Room(more);
}

void XpathWriter::OpenContainer(Kind kind) {
  const std::string_view element = kind == kMap ? std::string_view(xpath_names::kMap, 3)
                                                : std::string_view(xpath_names::kArray, 5);
  // `more` is 1, for the closing '>'.
  out_.Commit(Put(BeginStartTag(element, 1), ">"));
  layout_.Opened();
  open_.push_back(kind);
}

void XpathWriter::StartObject() { OpenContainer(kMap); }
void XpathWriter::StartArray() { OpenContainer(kArray); }

void XpathWriter::CloseContainer() {
  // The kind pushed by OpenContainer picks between the six-byte </map> and the eight-byte
  // </array>.
  const Kind kind = open_.back();
  open_.pop_back();
  // Padded, so that one sixteen-byte copy writes either.
  static constexpr char kEndMap[6 + kCopyPadding] = "</map>";
  static constexpr char kEndArray[8 + kCopyPadding] = "</array>";
  const std::size_t size = kind == kMap ? 6 : 8;
  char* at = layout_.EndTagRoom(size + kCopyPadding);
  CopyPadded(at, kind == kMap ? kEndMap : kEndArray, size);
  out_.Commit(at + size);
}

void XpathWriter::Leaf(std::string_view element, std::string_view text) {
  // Short text builds the whole element in one room. `more` covers '>', the text, '</', the
  // element and '>', which is text + element + 4 plus padding. For example, 42 gives
  // <number>42</number>. Longer text is appended separately, because BeginStartTag's room is
  // bounded.
  if (text.size() < StandardLayout::kMostTag) {
    char* at = Put(BeginStartTag(element, text.size() + element.size() + 4 + kCopyPadding), ">");
    CopyPadded(at, text.data(), text.size());
    at += text.size();
    at[0] = '<';
    at[1] = '/';
    CopyPadded(at + 2, element.data(), element.size());
    at += 2 + element.size();
    *at = '>';
    out_.Commit(at + 1);
    return;
  }
  out_.Commit(Put(BeginStartTag(element, 1), ">"));
  out_.Append(text);
  char* at = out_.Room(element.size() + 3);
  out_.Commit(Put(Put(Put(at, "</"), element), ">"));
}

void XpathWriter::Number(std::string_view text) { Leaf({xpath_names::kNumber, 6}, text); }
void XpathWriter::True() { Leaf({xpath_names::kBoolean, 7}, {kTrue, 4}); }
void XpathWriter::False() { Leaf({xpath_names::kBoolean, 7}, {kFalse, 5}); }

// Written as the empty element <null/>, so `more` is 2.
void XpathWriter::Null() { out_.Commit(Put(BeginStartTag({xpath_names::kNull, 4}, 2), "/>")); }

void XpathWriter::String(std::string_view body, unsigned bits) {
  // A body flagged only as non-ASCII has no markup or escapes, so it goes out as it is.
  if ((bits & ~json::kBodyNonAscii) == 0) {
    Leaf({xpath_names::kString, 6}, body);
    return;
  }
  // Only an escape or a rare character can be written as a JSON escape.
  const bool escaped =
      (bits & (json::kBodyEscapes | json::kBodyRare)) != 0 && NeedsJsonEscape(body, bits);
  const std::string_view open = escaped ? " escaped=\"true\">" : ">";
  out_.Commit(Put(BeginStartTag({xpath_names::kString, 6}, open.size()), open));
  // The escaped attribute has already been decided by NeedsJsonEscape, so WriteText's result is
  // not needed here.
  WriteText(body, false);
  out_.Append("</string>");
}

StandardXmlResult WriteXpathXml(json::ByteSource& input, BufferedWriter& out,
                                const StandardXmlOptions& options,
                                const std::function<void(std::uint64_t)>& progress) {
  out.Append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  XpathWriter writer(out, options.tabs);
  // The reader's working memory is sized from the declared input size.
  const StandardReaderMemory memory(options.input_size);
  json::StrictReader<XpathWriter> reader(input, writer, memory.span());
  if (progress) reader.SetProgress(progress);
  StandardXmlResult result;
  result.error = reader.Parse();
  // The final newline is written even when Parse returns an error.
  out.Put('\n');
  return result;
}

}  // namespace korvalen
