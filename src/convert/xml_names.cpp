/*
 * Tests and builds XML names. IsPlainKeyName is the quick ASCII test that lets AppendKeyName copy
 * a key unchanged. Otherwise AppendKeyName walks the body one character at a time with
 * NextBodyCharacter. It keeps each character that passes IsNameStartCharacter (first) or
 * IsNameCharacter (the rest) and turns every other one into an escape with AppendEscape. IsNcName
 * applies the same character tests to UTF-8 text.
 */
#include "convert/xml_names.h"

#include "json/char_class.h"
#include "json/utf8.h"

namespace korvalen {
namespace {

bool InRange(std::uint32_t c, std::uint32_t low, std::uint32_t high) {
  return c >= low && c <= high;
}

// "_x" + at least four upper-case hex digits + "_".
void AppendEscape(std::uint32_t c, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The count starts at four hex digits and grows while higher nibbles remain, up to eight. For
  // example, 0x20 gives "_x0020_", and 0x1F600 gives "_x1F600_" with five digits.
  int digits = 4;
  while (digits < 8 && (c >> (4 * digits)) != 0) ++digits;
  out += "_x";
  for (int i = digits - 1; i >= 0; --i) out += kHex[(c >> (4 * i)) & 0xF];
  out += '_';
}

}  // namespace

bool IsPlainKeyName(std::string_view body) {
  if (body.empty()) return false;
  const char lead = body[0];
  if (!((lead >= 'a' && lead <= 'z') || (lead >= 'A' && lead <= 'Z') || lead == '_')) return false;
  for (std::size_t i = 1; i < body.size(); ++i) {
    if (!json::HasClass(body[i], json::kClassAsciiName)) return false;
    // Rejecting "_x" here sends such keys to the slow path, where the "_" is escaped.
    if (body[i] == 'x' && body[i - 1] == '_') return false;
  }
  return true;
}

bool IsNameStartCharacter(std::uint32_t c) {
  // In ASCII, only letters and "_" may start a name, so ":" and digits are refused.
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }
  // Letters that both editions of XML 1.0 allow in names: parsers that still follow the
  // fourth edition (expat, for one) refuse most of what the fifth edition added.
  static constexpr std::uint32_t kLetters[][2] = {
      {0xC0, 0xD6},     {0xD8, 0xF6},   {0xF8, 0xFF},     {0x100, 0x131},   {0x134, 0x13E},
      {0x141, 0x148},   {0x14A, 0x17E}, {0x180, 0x1C3},   {0x1CD, 0x1F0},   {0x1F4, 0x1F5},
      {0x1FA, 0x217},   {0x388, 0x38A}, {0x38E, 0x3A1},   {0x3A3, 0x3CE},   {0x401, 0x40C},
      {0x40E, 0x44F},   {0x451, 0x45C}, {0x45E, 0x481},   {0x490, 0x4C4},   {0x5D0, 0x5EA},
      {0x621, 0x63A},   {0x641, 0x64A}, {0x3041, 0x3094}, {0x30A1, 0x30FA}, {0x4E00, 0x9FA5},
      {0xAC00, 0xD7A3},
  };
  for (const auto& range : kLetters) {
    if (InRange(c, range[0], range[1])) return true;
  }
  return false;
}

bool IsNameCharacter(std::uint32_t c) {
  // Digits, "-" and "." may follow the first character but never lead.
  return IsNameStartCharacter(c) || c == '-' || c == '.' || (c >= '0' && c <= '9');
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
      // A length of 0 marks a malformed sequence, which makes the whole text no name.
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
    // No escape is shorter than four digits, so "_x_" cannot collide with any escaped key.
    out += "_x_";
    return;
  }
  // Most keys are names already.
  if (IsPlainKeyName(body)) {
    out.append(body);
    return;
  }
  bool first = true;
  while (!body.empty()) {
    const json::BodyCharacter c = json::NextBodyCharacter(body);
    body.remove_prefix(c.length);
    // A lone surrogate is never literal, so it is always escaped.
    bool literal = !c.lone_surrogate &&
                   (first ? IsNameStartCharacter(c.code_point) : IsNameCharacter(c.code_point));
    // A literal "_x" would read as the start of an escape.
    if (literal && c.code_point == '_' && !body.empty()) {
      // For example, the key "_xy" becomes "_x005F_xy": the leading "_" is escaped, and "x" and
      // "y" stay literal. The key "1a" gives "_x0031_a", because a digit may not come first.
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
