// Decimal: an exact scaled decimal, a 96-bit magnitude with a sign and a scale of 0 to 28.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen::json {

class Decimal {
 public:
  Decimal() = default;  // zero at scale 0

  // The text-to-decimal conversion of number texts; JsonError 13 for malformed text,
  // JsonError 6 when the integer part exceeds the 96-bit range.
  static Decimal Parse(std::u16string_view text);

  // Plain digits, the scale as read kept, no exponent, no sign on zero, "." as separator.
  std::u16string ToText() const;

  bool negative() const;
  int scale() const;
  // Magnitude as 32-bit words, least significant first.
  std::uint32_t lo() const;
  std::uint32_t mid() const;
  std::uint32_t hi() const;

  friend bool operator==(const Decimal&, const Decimal&) = default;  // representation equality
};

}  // namespace korvalen::json
