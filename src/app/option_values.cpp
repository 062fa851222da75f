/*
 * Parses stored option text into a truth value or a whole number. ParseNumeral splits the text
 * into a sign, a digit string and a decimal exponent without converting to floating point, so
 * rounding works on the exact digits. WholeNumberOf shifts the digits by the exponent, rounds the
 * dropped part half to even and checks the range. TruthValueOf uses the parse directly, and
 * CheckBoxValueOf builds on WholeNumberOf.
 */
#include "app/option_values.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/runtime_error.h"

namespace korvalen {
namespace {

// A parsed number: sign * digits * 10^exponent; digits may begin with zeros.
struct Numeral {
  bool negative = false;
  Text digits;
  std::int64_t exponent = 0;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

TextView TrimBlanks(TextView text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<Numeral> ParseNumeral(TextView text) {
  text = TrimBlanks(text);
  Numeral numeral;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    numeral.negative = text[i] == u'-';
    ++i;
  }
  bool any_digit = false;
  // Fraction digits lower the exponent: " -12.50e1 " gives the digits "1250", two fraction digits
  // and exponent 1, so -1250 × 10^-1, which is -125.
  std::int64_t fraction_digits = 0;
  bool in_fraction = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsDigit(c)) {
      any_digit = true;
      if (in_fraction) ++fraction_digits;
      numeral.digits += c;
    } else if (c == u'.' && !in_fraction) {
      in_fraction = true;
    } else {
      break;
    }
  }
  if (!any_digit) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
      exponent_negative = text[i] == u'-';
      ++i;
    }
    if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      // The exponent is capped at one billion, so a long run of exponent digits cannot overflow
      // the 64-bit value.
      exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - u'0'), 1'000'000'000);
    }
    if (exponent_negative) exponent = -exponent;
  }
  // Any text left over, such as a second "." or a letter, rejects the whole numeral.
  if (i != text.size()) return std::nullopt;
  numeral.exponent = exponent - fraction_digits;
  return numeral;
}

bool IsZero(const Numeral& numeral) {
  return std::all_of(numeral.digits.begin(), numeral.digits.end(),
                     [](char16_t c) { return c == u'0'; });
}

bool EqualsIgnoringCase(TextView text, TextView lower_ascii) {
  if (text.size() != lower_ascii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != lower_ascii[i]) return false;
  }
  return true;
}

}  // namespace

bool TruthValueOf(TextView text) {
  const TextView trimmed = TrimBlanks(text);
  if (EqualsIgnoringCase(trimmed, u"true")) return true;
  if (EqualsIgnoringCase(trimmed, u"false")) return false;
  const std::optional<Numeral> numeral = ParseNumeral(text);
  if (!numeral) Raise(kTypeMismatch);
  return !IsZero(*numeral);
}

int WholeNumberOf(TextView text) {
  const std::optional<Numeral> numeral = ParseNumeral(text);
  if (!numeral) Raise(kTypeMismatch);
  if (IsZero(*numeral)) return 0;

  Text digits = numeral->digits;
  std::int64_t exponent = numeral->exponent;
  const std::size_t first = digits.find_first_not_of(u'0');
  digits.erase(0, first);
  // Leading zeros are dropped, so whole_digits counts the places before the point. "12e2" gives 4
  // places, which the loop pads with zeros to make 1200. Above six places no value can fit the
  // range.
  const std::int64_t whole_digits = static_cast<std::int64_t>(digits.size()) + exponent;
  if (whole_digits > 6) Raise(kOverflow);

  std::int64_t whole = 0;
  for (std::int64_t k = 0; k < whole_digits; ++k) {
    const std::size_t index = static_cast<std::size_t>(k);
    whole = whole * 10 + (index < digits.size() ? digits[index] - u'0' : 0);
  }
  // The dropped fraction against one half: its first digit decides, then whether any follows.
  int first_dropped = 0;
  bool more_dropped = false;
  if (whole_digits >= 0) {
    const std::size_t index = static_cast<std::size_t>(whole_digits);
    if (index < digits.size()) {
      first_dropped = digits[index] - u'0';
      more_dropped = digits.find_first_not_of(u'0', index + 1) != Text::npos;
    }
  } else {
    more_dropped = true;  // below 0.1: less than one half
  }
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 0.51 gives 1, and 0.05, with no
  // places before the point, gives 0.
  if (first_dropped > 5 || (first_dropped == 5 && (more_dropped || whole % 2 == 1))) ++whole;
  if (numeral->negative) whole = -whole;
  // The range is checked after the sign is applied, so -32768 is accepted while 32767.5 rounds to
  // 32768 and overflows.
  if (whole < -32768 || whole > 32767) Raise(kOverflow);
  return static_cast<int>(whole);
}

int CheckBoxValueOf(TextView text) {
  const int value = WholeNumberOf(text);
  // Rounding happens first, so "1.5" is accepted as 2 and "-0.4" becomes 0.
  if (value < 0 || value > 2) Raise(kInvalidArgument);
  return value;
}

}  // namespace korvalen
