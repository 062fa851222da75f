// Independent judges for the standard formats: expat says whether a document is well-formed
// XML, and reads an `xpath` document back to a JSON value by the W3C rules of fn:xml-to-json,
// as nlohmann-json holds it. Header-only, shared by the tests and the fuzz targets.
#pragma once

#include <expat.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen::judge {

inline bool IsWellFormedXml(std::string_view xml) {
  // The parser is namespace-aware with the same '|' separator that XpathDecoder uses, so both
  // judge a document alike. The final flag of 1 treats the input as one complete document.
  XML_Parser parser = XML_ParserCreateNS("UTF-8", '|');
  const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

// A JSON-escaped text back to UTF-8; nullopt for a lone surrogate, which nlohmann cannot hold.
inline std::optional<std::string> UnescapeJson(std::string_view text) {
  std::string out;
  // Reads exactly four hex digits of either case starting at `at`, so "00e9" gives 0xE9. It
  // returns nullopt when fewer than four characters remain or when any of them is not a hex digit.
  const auto hex = [&](std::size_t at) -> std::optional<std::uint32_t> {
    if (at + 4 > text.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      const char c = text[i];
      v *= 16;
      if (c >= '0' && c <= '9') {
        v += static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v += static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v += static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return v;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash as the last character has nothing to escape.
    if (++i == text.size()) return std::nullopt;
    std::uint32_t c;
    switch (text[i]) {
      case 'b':
        c = 8;
        break;
      case 'f':
        c = 12;
        break;
      case 'n':
        c = 10;
        break;
      case 'r':
        c = 13;
        break;
      case 't':
        c = 9;
        break;
      case '"':
      case '\\':
      case '/':
        c = static_cast<unsigned char>(text[i]);
        break;
      case 'u': {
        const auto unit = hex(i + 1);
        if (!unit) return std::nullopt;
        // i moves to the last hex digit, so the loop's ++i resumes just after the escape.
        i += 4;
        c = *unit;
        // A low surrogate with no high one before it is a lone surrogate.
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
          if (i + 2 >= text.size() || text[i + 1] != '\\' || text[i + 2] != 'u')
            return std::nullopt;
          const auto low = hex(i + 3);
          if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
          c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
          i += 6;
        }
        break;
      }
      default:
        return std::nullopt;
    }
    // Encodes the code point as one to four UTF-8 bytes depending on its range. For example, 0xE9
    // becomes 0xC3 0xA9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Reads an `xpath` document back to a value; nullopt with `why` set when the document is not
// well-formed or breaks the representation's rules.
class XpathDecoder {
 public:
  // The handlers push a Frame for each start tag and collect its text. On the end tag they turn
  // the frame into a value and attach it to the parent or to result_.
  std::optional<nlohmann::json> Decode(std::string_view xml) {
    XML_Parser parser = XML_ParserCreateNS("UTF-8", '|');
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &XpathDecoder::OnStart, &XpathDecoder::OnEnd);
    XML_SetCharacterDataHandler(parser, &XpathDecoder::OnText);
    const bool parsed =
        XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    // Fail does not stop expat, so the parse can succeed even when why is set. The expat error
    // fills why only if no handler has given a reason first.
    if (!parsed && why.empty()) why = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    if (!parsed || !why.empty() || !result_) {
      if (why.empty()) why = "no value";
      return std::nullopt;
    }
    return result_;
  }

  std::string why;

 private:
  // One open element: its local name, its map key if any, whether a string is escaped, its
  // collected text, and, for a container, the value built so far.
  struct Frame {
    std::string element;
    std::optional<std::string> key;
    bool escaped = false;
    std::string text;
    nlohmann::json value;
  };

  // With '|' as separator, expat reports a name as the namespace URI, '|', and the local name, so
  // stripping this prefix leaves a local name such as "map".
  static constexpr std::string_view kNs = "http://www.w3.org/2005/xpath-functions|";

  // Only the first reason is kept.
  void Fail(const std::string& reason) {
    if (why.empty()) why = reason;
  }

  static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& self = *static_cast<XpathDecoder*>(data);
    const std::string_view full(name);
    if (full.substr(0, kNs.size()) != kNs) return self.Fail("element outside the namespace");
    Frame frame;
    frame.element = std::string(full.substr(kNs.size()));
    bool escaped_key = false;
    // expat passes attributes as name/value pairs in a null-terminated array.
    for (int i = 0; attributes[i] != nullptr; i += 2) {
      const std::string_view attribute(attributes[i]);
      const std::string_view value(attributes[i + 1]);
      if (attribute == "key") {
        frame.key = std::string(value);
      } else if (attribute == "escaped-key") {
        // Only the exact value "true" counts; any other value reads as false.
        escaped_key = value == "true";
      } else if (attribute == "escaped") {
        frame.escaped = value == "true";
      } else {
        self.Fail("unknown attribute " + std::string(attribute));
      }
    }
    if (escaped_key && frame.key) {
      frame.key = UnescapeJson(*frame.key);
      if (!frame.key) self.Fail("bad escaped key");
    }
    // A key is required on each child of a map and forbidden everywhere else, the root included.
    const bool in_map = !self.stack_.empty() && self.stack_.back().element == "map";
    if (in_map != frame.key.has_value()) self.Fail("key attribute out of place");
    // Containers start as an empty object or array so children can be added as they close; an
    // empty map yields {}.
    if (frame.element == "map") {
      frame.value = nlohmann::json::object();
    } else if (frame.element == "array") {
      frame.value = nlohmann::json::array();
    }
    self.stack_.push_back(std::move(frame));
  }

  static void OnText(void* data, const XML_Char* text, int length) {
    auto& self = *static_cast<XpathDecoder*>(data);
    if (self.stack_.empty()) return;
    Frame& top = self.stack_.back();
    const std::string_view chunk(text, static_cast<std::size_t>(length));
    // Whitespace between children is allowed. Leaf elements append their text, because expat can
    // deliver one text run in several chunks.
    if (top.element == "map" || top.element == "array" || top.element == "null") {
      if (chunk.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        self.Fail("text in " + top.element);
      }
      return;
    }
    top.text.append(chunk);
  }

  static void OnEnd(void* data, const XML_Char*) {
    auto& self = *static_cast<XpathDecoder*>(data);
    if (self.stack_.empty()) return;
    // The frame is taken off first so that stack_.back() is now its parent.
    Frame frame = std::move(self.stack_.back());
    self.stack_.pop_back();
    nlohmann::json value;
    if (frame.element == "map" || frame.element == "array") {
      value = std::move(frame.value);
    } else if (frame.element == "string") {
      std::optional<std::string> text =
          frame.escaped ? UnescapeJson(frame.text) : std::optional<std::string>(frame.text);
      if (!text) return self.Fail("bad escaped string");
      value = std::move(*text);
    } else if (frame.element == "number") {
      // With no callback and exceptions off, bad input gives a discarded value instead of
      // throwing. Text that parses to a non-number, such as "true", is rejected as well.
      value = nlohmann::json::parse(frame.text, nullptr, false);
      if (value.is_discarded() || !value.is_number()) return self.Fail("bad number " + frame.text);
    } else if (frame.element == "boolean") {
      // The text must be exactly "true" or "false", so any surrounding whitespace fails.
      if (frame.text != "true" && frame.text != "false") return self.Fail("bad boolean");
      value = frame.text == "true";
    } else if (frame.element == "null") {
      value = nullptr;
    } else {
      return self.Fail("unknown element " + frame.element);
    }
    // The root element closing sets the result.
    if (self.stack_.empty()) {
      self.result_ = std::move(value);
    } else if (self.stack_.back().element == "map") {
      self.stack_.back().value[*frame.key] = std::move(value);  // a later duplicate wins
    } else if (self.stack_.back().element == "array") {
      self.stack_.back().value.push_back(std::move(value));
    } else {
      // The parent is a string, number, boolean or null element, which cannot hold an element.
      self.Fail("child of a leaf");
    }
  }

  // The open elements, with the root at the front.
  std::vector<Frame> stack_;
  std::optional<nlohmann::json> result_;
};

}  // namespace korvalen::judge
