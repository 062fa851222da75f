#include "convert/xml_names.h"

#include <cstdio>

#include "json/utf8.h"

namespace korvalen {
namespace {

bool InRange(std::uint32_t c, std::uint32_t low, std::uint32_t high) {
  return c >= low && c <= high;
}

void AppendEscape(std::uint32_t c, std::string& out) {
  char hex[16];
  const int count = std::snprintf(hex, sizeof hex, "_x%04X_", static_cast<unsigned>(c));
  out.append(hex, static_cast<std::size_t>(count));
}

}  // namespace

bool IsNameStartCharacter(std::uint32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }
  return InRange(c, 0xC0, 0xD6) || InRange(c, 0xD8, 0xF6) || InRange(c, 0xF8, 0x2FF) ||
         InRange(c, 0x370, 0x37D) || InRange(c, 0x37F, 0x1FFF) || InRange(c, 0x200C, 0x200D) ||
         InRange(c, 0x2070, 0x218F) || InRange(c, 0x2C00, 0x2FEF) || InRange(c, 0x3001, 0xD7FF) ||
         InRange(c, 0xF900, 0xFDCF) || InRange(c, 0xFDF0, 0xFFFD) || InRange(c, 0x10000, 0xEFFFF);
}

bool IsNameCharacter(std::uint32_t c) {
  if (IsNameStartCharacter(c)) return true;
  return c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 || InRange(c, 0x300, 0x36F) ||
         InRange(c, 0x203F, 0x2040);
}

bool IsNcName(std::string_view utf8) {
  if (utf8.empty()) return false;
  bool first = true;
  while (!utf8.empty()) {
    std::uint32_t c;
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (lead < 0x80) {
      c = lead;
    } else {
      length = json::WellFormedUtf8Length(utf8);
      if (length == 0) return false;
      c = json::NextBodyCharacter(utf8.substr(0, length)).code_point;
    }
    if (!(first ? IsNameStartCharacter(c) : IsNameCharacter(c))) return false;
    first = false;
    utf8.remove_prefix(length);
  }
  return true;
}

void AppendKeyName(std::string_view body, std::string& out) {
  if (body.empty()) {
    out += "_x_";
    return;
  }
  bool first = true;
  while (!body.empty()) {
    const json::BodyCharacter c = json::NextBodyCharacter(body);
    body.remove_prefix(c.length);
    bool literal = !c.lone_surrogate &&
                   (first ? IsNameStartCharacter(c.code_point) : IsNameCharacter(c.code_point));
    // A literal "_x" would read as the start of an escape.
    if (literal && c.code_point == '_' && !body.empty()) {
      literal = json::NextBodyCharacter(body).code_point != 'x';
    }
    first = false;
    if (literal) {
      json::AppendUtf8(c.code_point, out);
    } else {
      AppendEscape(c.code_point, out);
    }
  }
}

}  // namespace korvalen
