// Decimal: an exact scaled decimal, a 96-bit magnitude with a sign and a scale of 0 to 28.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen::json {

class Decimal {
 public:
  Decimal() = default;  // zero at scale 0

  // The text-to-decimal conversion of number texts: [sign] digits [. digits] [e [sign] digits],
  // at least one mantissa digit. JsonError 13 for any other text, JsonError 6 when the value
  // exceeds the 96-bit range. Digits beyond the largest scale that fits (at most 28) are
  // rounded half to even; zero carries no sign.
  static Decimal Parse(std::u16string_view text);
  // The same without throwing: 0 with `result` set, or the JsonError number Parse would raise.
  // Streams full of numbers out of range pay no exception per number.
  static int TryParse(std::u16string_view text, Decimal& result);

  // Plain digits, the scale as read kept, no exponent, no sign on zero, "." as separator.
  std::u16string ToText() const;

  bool negative() const { return negative_; }
  int scale() const { return scale_; }
  // Magnitude as 32-bit words, least significant first.
  std::uint32_t lo() const { return lo_; }
  std::uint32_t mid() const { return mid_; }
  std::uint32_t hi() const { return hi_; }

  friend bool operator==(const Decimal&, const Decimal&) = default;  // representation equality

 private:
  static int ParseSlow(std::u16string_view text, Decimal& result);

  std::uint32_t lo_ = 0;
  std::uint32_t mid_ = 0;
  std::uint32_t hi_ = 0;
  std::uint8_t scale_ = 0;
  bool negative_ = false;
};

}  // namespace korvalen::json
