/*
 * Converts number text to an exact decimal of a 96-bit magnitude, a sign and a scale, and writes
 * it back as plain digits. TryParse handles the common text (a sign, up to 19 digits, one dot, no
 * exponent) in one 64-bit word and hands every other text to ParseSlow, which applies the
 * exponent, limits the scale to 28 and rounds half to even. Both store the magnitude as three
 * 32-bit words, which ToText joins again through FromWords and splits through SplitTen19. Uint128
 * is the compiler's 128-bit integer where there is one, otherwise a two-word class with only the
 * operations used here.
 */
#include "json/decimal.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "json/json_error.h"

namespace korvalen::json {
namespace {

// 10^19 is the largest power of ten below 2^64, so a remainder by it always fits one 64-bit word.
constexpr std::uint64_t kTen19 = 10'000'000'000'000'000'000u;

#ifdef __SIZEOF_INT128__
// NOLINTNEXTLINE(modernize-use-using): __extension__ takes the typedef form
__extension__ typedef unsigned __int128 Uint128;

Uint128 FromWords(std::uint32_t hi, std::uint32_t mid, std::uint32_t lo) {
  // hi lands in bits 64 to 95, so the result is at most 2^96 − 1.
  return (Uint128{hi} << 64) | (Uint128{mid} << 32) | static_cast<Uint128>(lo);
}

// The quotient and remainder by 10^19.
std::pair<std::uint64_t, std::uint64_t> SplitTen19(Uint128 value) {
  // Both casts are exact for a 96-bit magnitude: the quotient stays below 2^33.
  return {static_cast<std::uint64_t>(value / kTen19), static_cast<std::uint64_t>(value % kTen19)};
}
#else
// 32-bit targets have no 128-bit integer: the few operations the parser needs, on two words.
class Uint128 {
 public:
  constexpr Uint128(std::uint64_t lo = 0, std::uint64_t hi = 0) : lo_(lo), hi_(hi) {}

  // The low word is multiplied in 32-bit halves so that no partial product passes 64 bits while
  // factor is below 2^32; the carry out of the low word joins the high word.
  friend constexpr Uint128 operator*(Uint128 a, unsigned factor) {
    const std::uint64_t low_low = (a.lo_ & 0xFFFFFFFFu) * factor;
    const std::uint64_t low_high = (a.lo_ >> 32) * factor + (low_low >> 32);
    return Uint128((low_high << 32) | (low_low & 0xFFFFFFFFu), a.hi_ * factor + (low_high >> 32));
  }
  friend constexpr Uint128 operator+(Uint128 a, unsigned addend) {
    const std::uint64_t lo = a.lo_ + addend;
    // Unsigned wrap-around makes lo smaller than the old low word exactly when the addition
    // carried.
    return Uint128(lo, a.hi_ + (lo < a.lo_ ? 1 : 0));
  }
  Uint128& operator*=(unsigned factor) { return *this = *this * factor; }
  Uint128& operator++() { return *this = *this + 1u; }
  friend constexpr bool operator==(Uint128, Uint128) = default;
  friend constexpr bool operator>(Uint128 a, Uint128 b) {
    return a.hi_ != b.hi_ ? a.hi_ > b.hi_ : a.lo_ > b.lo_;
  }
  friend constexpr bool operator<=(Uint128 a, Uint128 b) { return !(a > b); }
  friend constexpr std::uint64_t operator&(Uint128 a, std::uint64_t mask) { return a.lo_ & mask; }
  friend constexpr Uint128 operator>>(Uint128 a, int shift) {
    // Shifting a 64-bit word by 64 is undefined, so shift 0 cannot take the last form, whose hi_
    // << (64 - shift) would do that.
    if (shift == 0) return a;
    if (shift >= 64) return Uint128(a.hi_ >> (shift - 64), 0);
    return Uint128((a.lo_ >> shift) | (a.hi_ << (64 - shift)), a.hi_ >> shift);
  }
  explicit constexpr operator std::uint32_t() const { return static_cast<std::uint32_t>(lo_); }

  std::uint64_t lo() const { return lo_; }
  std::uint64_t hi() const { return hi_; }

 private:
  std::uint64_t lo_;
  std::uint64_t hi_;
};

Uint128 FromWords(std::uint32_t hi, std::uint32_t mid, std::uint32_t lo) {
  return Uint128((std::uint64_t{mid} << 32) | lo, hi);
}

// The quotient and remainder by 10^19, bit by bit: only the text of a value needs it.
std::pair<std::uint64_t, std::uint64_t> SplitTen19(Uint128 value) {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
  // Restoring long division, one bit of the value per step from the top. Doubling the remainder
  // can pass 2^64; carry keeps the lost bit, and the subtraction then wraps to the true remainder.
  for (int bit = 127; bit >= 0; --bit) {
    const std::uint64_t word = bit >= 64 ? value.hi() : value.lo();
    const bool carry = (remainder >> 63) != 0;
    remainder = (remainder << 1) | ((word >> (bit % 64)) & 1);
    quotient <<= 1;
    if (carry || remainder >= kTen19) {
      remainder -= kTen19;
      quotient |= 1;
    }
  }
  return {quotient, remainder};
}
#endif

// 2^96 − 1, the largest magnitude the three 32-bit words hold.
const Uint128 kMaxMagnitude = FromWords(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
constexpr int kMaxScale = 28;
constexpr int kMaxDigits = 29;  // 10^29 - 1 still fits 128 bits, 10^29 no longer fits 96
// Any exponent beyond this already decides the outcome; saturating keeps the arithmetic small.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The mantissa digits of the text, the integer part then the fraction, without the ".".
class Digits {
 public:
  Digits(std::u16string_view integer, std::u16string_view fraction)
      : integer_(integer), fraction_(fraction) {}

  std::int64_t size() const {
    return static_cast<std::int64_t>(integer_.size() + fraction_.size());
  }
  // 0 outside the digits, like the implied zeros around a number.
  unsigned at(std::int64_t i) const {
    if (i < 0 || i >= size()) return 0;
    const auto k = static_cast<std::size_t>(i);
    const char16_t c = k < integer_.size() ? integer_[k] : fraction_[k - integer_.size()];
    return static_cast<unsigned>(c - u'0');
  }
  bool AnyNonZeroFrom(std::int64_t first) const {
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i < size(); ++i) {
      if (at(i) != 0) return true;
    }
    return false;
  }

 private:
  std::u16string_view integer_;
  std::u16string_view fraction_;
};

}  // namespace

Decimal Decimal::Parse(std::u16string_view text) {
  Decimal result;
  if (const int error = TryParse(text, result); error != 0) RaiseJsonError(error);
  return result;
}

int Decimal::TryParse(std::u16string_view text, Decimal& result) {
  // The common number: up to 19 digits and no exponent, gathered in one 64-bit word.
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  bool negative = false;
  if (p != end && (*p == u'-' || *p == u'+')) negative = *p++ == u'-';
  std::uint64_t magnitude = 0;
  int digits = 0;
  int fraction_digits = 0;
  bool dot = false;
  for (; p != end; ++p) {
    // Characters below '0' wrap to large unsigned values, so d < 10 holds for the ten digits only.
    const unsigned d = static_cast<unsigned>(*p) - u'0';
    if (d < 10) {
      // Nineteen digits reach at most 10^19 − 1, below 2^64; a twentieth could overflow, so the
      // slow path reads the whole text again from its start.
      if (digits == 19) return ParseSlow(text, result);
      magnitude = magnitude * 10 + d;
      ++digits;
      // Adds 1 per digit after the dot: "-0.50" gives magnitude 50, scale 2. At most 19, within
      // the limit of 28.
      fraction_digits += dot;
    } else if (*p == u'.' && !dot) {
      dot = true;
    } else {
      // An exponent, a second dot or any other character: the slow path applies the full grammar
      // and chooses the error.
      return ParseSlow(text, result);
    }
  }
  // Empty text, a lone sign and a lone dot all end here.
  if (digits == 0) return kJsonTypeMismatch;
  // Clears hi_ and whatever result held before; 19 digits never reach the high word.
  result = Decimal();
  result.lo_ = static_cast<std::uint32_t>(magnitude);
  result.mid_ = static_cast<std::uint32_t>(magnitude >> 32);
  result.scale_ = static_cast<std::uint8_t>(fraction_digits);
  // "-0.00" gives magnitude 0 at scale 2 with no sign.
  result.negative_ = negative && magnitude != 0;
  return 0;
}

int Decimal::ParseSlow(std::u16string_view text, Decimal& result) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  const std::size_t integer_start = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::u16string_view integer = text.substr(integer_start, i - integer_start);
  std::u16string_view fraction;
  if (i < n && text[i] == u'.') {
    const std::size_t fraction_start = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    fraction = text.substr(fraction_start, i - fraction_start);
  }
  // At least one digit on either side of the dot: "5." and ".5" pass, "." and "e5" do not.
  if (integer.empty() && fraction.empty()) return kJsonTypeMismatch;
  std::int64_t exponent = 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) exponent_negative = text[i++] == u'-';
    if (i == n || !IsDigit(text[i])) return kJsonTypeMismatch;
    for (; i < n && IsDigit(text[i]); ++i) {
      // The exponent stays at or below 10^15, so exponent * 10 + 9 cannot overflow, and neither
      // can s below.
      exponent = std::min(exponent * 10 + (text[i] - u'0'), kExponentCap);
    }
    if (exponent_negative) exponent = -exponent;
  }
  // Anything after the number, blanks included, is rejected.
  if (i != n) return kJsonTypeMismatch;

  const Digits all(integer, fraction);
  std::int64_t leading_zeros = 0;
  while (leading_zeros < all.size() && all.at(leading_zeros) == 0) ++leading_zeros;
  const std::int64_t significant = all.size() - leading_zeros;
  // The value is D * 10^-s, D being the significant digits.
  const std::int64_t s = static_cast<std::int64_t>(fraction.size()) - exponent;
  auto digit = [&](std::int64_t k) { return k < 0 ? 0u : all.at(leading_zeros + k); };

  result = Decimal();
  if (significant == 0) {
    // Zero keeps its scale as read within 0 to 28: "0.000" gives scale 3, "0e5" scale 0.
    result.scale_ = static_cast<std::uint8_t>(std::clamp<std::int64_t>(s, 0, kMaxScale));
    return 0;
  }

  Uint128 magnitude = 0;
  int scale = 0;
  if (s < 0) {
    // Negative s appends −s zeros. With at most 29 digits the value stays below 10^29, which
    // Uint128 holds, so the products cannot wrap before the range check: "8e28" passes here but
    // exceeds 2^96 − 1 below.
    if (significant - s > kMaxDigits) return kJsonOverflow;
    for (std::int64_t k = 0; k < significant; ++k) magnitude = magnitude * 10 + digit(k);
    for (std::int64_t k = 0; k < -s; ++k) magnitude *= 10;
    if (magnitude > kMaxMagnitude) return kJsonOverflow;
  } else {
    // Keep as many leading digits as the largest fitting scale allows, round on the rest.
    const std::int64_t wanted_scale = std::min<std::int64_t>(s, kMaxScale);
    // Digits lying beyond scale 28 leave the count; all of "1e-40" lies there, giving 1 − 12 =
    // −11.
    const std::int64_t wanted_digits = significant - (s - wanted_scale);
    std::int64_t keep = std::min<std::int64_t>(wanted_digits, kMaxDigits);
    // Each digit beyond 29 costs a place of scale; a 30-digit integer asks for scale −1 and
    // overflows.
    std::int64_t target_scale = wanted_scale - (wanted_digits - keep);
    if (target_scale < 0) return kJsonOverflow;
    for (;;) {
      magnitude = 0;
      for (std::int64_t k = 0; k < keep; ++k) magnitude = magnitude * 10 + digit(k);
      // With keep below 0 every significant digit lies past the rounding digit, so the value
      // rounds to zero at scale 28.
      const unsigned next = keep < 0 ? 0 : digit(keep);
      const bool rest = keep < 0 || all.AnyNonZeroFrom(leading_zeros + keep + 1);
      // Half to even on the first dropped digit: "2.5e-28" keeps 2 at scale 28, "3.5e-28" becomes
      // 4, and "6e-29" rounds from keep 0 to 1.
      if (next > 5 || (next == 5 && (rest || (magnitude & 1) != 0))) ++magnitude;
      // A rounded 10^29 still fits 128 bits, so this comparison is exact; too large a magnitude is
      // retried with one digit and one place of scale less, until scale 0 overflows.
      if (magnitude <= kMaxMagnitude) break;
      if (target_scale == 0) return kJsonOverflow;
      --keep;
      --target_scale;
    }
    scale = static_cast<int>(target_scale);
  }
  // The loops above have kept the magnitude within 96 bits, so the three words hold it whole.
  result.lo_ = static_cast<std::uint32_t>(magnitude);
  result.mid_ = static_cast<std::uint32_t>(magnitude >> 32);
  result.hi_ = static_cast<std::uint32_t>(magnitude >> 64);
  result.scale_ = static_cast<std::uint8_t>(scale);
  result.negative_ = negative && magnitude != 0;
  return 0;
}

std::u16string Decimal::ToText() const {
  const Uint128 magnitude = FromWords(hi_, mid_, lo_);
  // One 128-bit division splits the magnitude into two words of plain 64-bit digit work.
  auto [high, low] = SplitTen19(magnitude);
  // count stays at most 29: the magnitude has at most 29 digits, and the zero padding stops at
  // scale + 1, at most 29.
  char16_t digits[kMaxDigits + 1];
  int count = 0;
  // Digits come least significant first and are reversed below; the do-while writes "0" for zero.
  // While high is nonzero the low part is padded to 19 digits, so 10^19 writes nineteen zeros and
  // then "1".
  do {
    digits[count++] = static_cast<char16_t>(u'0' + low % 10);
    low /= 10;
  } while (low != 0 || (high != 0 && count < 19));
  while (high != 0) {
    digits[count++] = static_cast<char16_t>(u'0' + high % 10);
    high /= 10;
  }
  while (count <= scale_) digits[count++] = u'0';

  std::u16string text;
  text.reserve(static_cast<std::size_t>(count) + 2);
  // As in parsing, zero never gets a "-".
  if (negative_ && magnitude != 0) text.push_back(u'-');
  for (int k = count - 1; k >= 0; --k) {
    text.push_back(digits[k]);
    // The dot follows digit scale_, leaving scale_ digits after it: magnitude 5 at scale 2 is
    // padded to 005 and written "0.05"; scale 0 writes no dot.
    if (k == scale_ && k != 0) text.push_back(u'.');
  }
  return text;
}

}  // namespace korvalen::json
