/*
 * Tests the decimal number type. Parse reads number text into a 96-bit magnitude, kept as three
 * 32-bit words lo, mid and hi, together with a sign and a scale, and ToText writes it back with
 * that scale. The cases cover the accepted forms and how exponents move the scale. They also cover
 * rounding half to even when more than 28 fractional digits or more than 96 bits would be needed,
 * and overflow past 79228162514264337593543950335. They check that malformed text raises
 * kJsonTypeMismatch and that TryParse, which throws nothing, returns the same value or the same
 * error number.
 */
#include "json/decimal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "json/json_error.h"

namespace korvalen::json {
namespace {

// ASCII as it is, anything else as \uXXXX, for readable failure messages.
std::string Show(const std::u16string& text) {
  // Prints each unit from 0x20 to 0x7E as itself and every other unit as four hex digits. A
  // non-ASCII digit in a failure message then stays readable.
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

std::u16string Zeros(std::size_t n) { return std::u16string(n, u'0'); }
// Zero at the largest scale, and k units of its last place.
const std::u16string kZero28 = u"0." + Zeros(28);
std::u16string Units28(const std::u16string& k) { return u"0." + Zeros(28 - k.size()) + k; }

struct TextCase {
  std::u16string input;
  std::u16string expected;
};

// Each case is parsed and written back. A JsonError becomes a failure that names its number, so a
// single bad case does not stop the rest.
void ExpectTexts(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    try {
      EXPECT_EQ(Show(Decimal::Parse(c.input).ToText()), Show(c.expected)) << Show(c.input);
    } catch (const JsonError& e) {
      ADD_FAILURE() << Show(c.input) << ": raised " << e.number;
    }
  }
}

// The exponent only moves the scale. "1.50e1" is 150 at scale 2, and the exponent lowers the scale
// to 1, which gives "15.0". "123e-5" is 123 at scale 5, which gives "0.00123". "0.0e-50" would
// need scale 51, so it is kept at 28.
TEST(Decimal, ReadsEveryNumberFormAndWritesItBackWithItsScale) {
  ExpectTexts({
      {u"0", u"0"},
      {u"7", u"7"},
      {u"-12", u"-12"},
      {u"+5", u"5"},
      {u"12.50", u"12.50"},
      {u"0.000", u"0.000"},
      {u"0.5", u"0.5"},
      {u".5", u"0.5"},
      {u"-.5", u"-0.5"},
      {u"5.", u"5"},
      {u"00012.340", u"12.340"},
      {u"1.5e1", u"15"},
      {u"1.50e1", u"15.0"},
      {u"1e-2", u"0.01"},
      {u"123e-5", u"0.00123"},
      {u"100e-2", u"1.00"},
      {u"1E+2", u"100"},
      {u"1e+02", u"100"},
      {u"5.e3", u"5000"},
      {u"2E-0", u"2"},
      {u"0e-5", u"0.00000"},
      {u"0e999999", u"0"},
      {u"0.0e-50", kZero28},
      {u"1e28", u"1" + Zeros(28)},
      {u"0.1e29", u"1" + Zeros(28)},
      {u"9999999999999999999", u"9999999999999999999"},
      {u"-1234567890.123456789", u"-1234567890.123456789"},
      {u"99999999999999999999", u"99999999999999999999"},
      {u"01234567890123456789", u"1234567890123456789"},
      {u"18446744073709551616", u"18446744073709551616"},
      {u"0.0000000000000000000000000001", Units28(u"1")},
  });
}

TEST(Decimal, NegativeZeroLosesItsSignButKeepsItsScale) {
  ExpectTexts({{u"-0", u"0"}, {u"-0.0", u"0.0"}, {u"+0", u"0"}, {u"-0e-3", u"0.000"}});
  // Zero parsed from "-0" equals a default Decimal, so the sign is dropped from the value itself
  // and not only from the text.
  EXPECT_EQ(Decimal::Parse(u"-0"), Decimal());
  EXPECT_FALSE(Decimal::Parse(u"-0.00").negative());
}

TEST(Decimal, KeepsTheExactMagnitudeScaleAndSign) {
  // The largest magnitude, 2^96 − 1, fills all three words at scale 0.
  const Decimal max = Decimal::Parse(u"-79228162514264337593543950335");
  EXPECT_TRUE(max.negative());
  EXPECT_EQ(max.scale(), 0);
  EXPECT_EQ(max.lo(), 0xFFFFFFFFu);
  EXPECT_EQ(max.mid(), 0xFFFFFFFFu);
  EXPECT_EQ(max.hi(), 0xFFFFFFFFu);

  // 2^64 is one past the two low words, so only hi's lowest bit is set.
  const Decimal two64 = Decimal::Parse(u"18446744073709551616");
  EXPECT_EQ(two64.lo(), 0u);
  EXPECT_EQ(two64.mid(), 0u);
  EXPECT_EQ(two64.hi(), 1u);

  const Decimal tenth = Decimal::Parse(u"0.1");
  EXPECT_EQ(tenth.lo(), 1u);
  EXPECT_EQ(tenth.scale(), 1);
  EXPECT_FALSE(tenth.negative());
  // Equality counts the scale. "1.0" is 10 at scale 1, the same as "10e-1", but not the same as 1
  // at scale 0.
  EXPECT_NE(Decimal::Parse(u"1.0"), Decimal::Parse(u"1")) << "the scale is part of the value";
  EXPECT_EQ(Decimal::Parse(u"1.0"), Decimal::Parse(u"10e-1"));
}

// Worked example for the half case: "...67885" keeps its even last digit 8. Zeros after the 5
// still make an exact half, while any nonzero digit after it rounds up to 9.
TEST(Decimal, RoundsHalfToEvenToTheLargestScaleThatFits) {
  const std::u16string p = u"1.2345678901234567890123456789";  // 29 digits, fits at scale 28
  ExpectTexts({
      {p + u"4", p},
      {p + u"6", u"1.2345678901234567890123456790"},
      {p + u"5", u"1.2345678901234567890123456790"},  // exact half, odd last digit
      {u"1.23456789012345678901234567885", u"1.2345678901234567890123456788"},
      {u"1.23456789012345678901234567885000", u"1.2345678901234567890123456788"},
      {u"1.2345678901234567890123456788500000001", u"1.2345678901234567890123456789"},
      {u"-" + p + u"6", u"-1.2345678901234567890123456790"},
      {u"1.0000000000000000000000000000000", u"1." + Zeros(28)},
      {u"0.99999999999999999999999999995", u"1." + Zeros(28)},
      // 29 digits exceed 96 bits here, so 28 are kept.
      {u"9.2345678901234567890123456789", u"9.234567890123456789012345679"},
      {u"9.2345678901234567890123456784", u"9.234567890123456789012345678"},
      {u"8." + Zeros(27) + u"5", u"8." + Zeros(27)},
      {u"8." + Zeros(26) + u"15", u"8." + Zeros(26) + u"2"},
      {u"8." + Zeros(26) + u"25", u"8." + Zeros(26) + u"2"},
      {u"1234567890123456789012345678.96", u"1234567890123456789012345679.0"},
  });
}

// "7.92...35" fits all 29 digits at scale 28, so it comes back unchanged, while the 9.23... case
// above has to drop to scale 27.
TEST(Decimal, TheLargestMagnitudeIsANumberAndAnythingAboveOverflows) {
  ExpectTexts({
      {u"79228162514264337593543950335", u"79228162514264337593543950335"},
      {u"-79228162514264337593543950335", u"-79228162514264337593543950335"},
      {u"7.9228162514264337593543950335", u"7.9228162514264337593543950335"},
      {u"79228162514264337593543950335.4", u"79228162514264337593543950335"},
      {u"79228162514264337593543950335.49999", u"79228162514264337593543950335"},
      {u"7922816251426433759354395033.54", u"7922816251426433759354395033.5"},
      // 29 digits would round up past the maximum, so the scale drops by one.
      {u"7922816251426433759354395033.55", u"7922816251426433759354395034"},
  });
  // "79228162514264337593543950335.5" is an exact half on an odd digit. It rounds to ...336, which
  // is past the maximum, so it overflows like the plain ...336. An exponent large enough to need
  // more than 29 digits overflows as well.
  for (const std::u16string text :
       {u"79228162514264337593543950336", u"-79228162514264337593543950336",
        u"79228162514264337593543950335.5", u"100000000000000000000000000000", u"1e29", u"0.1e30",
        u"10e28", u"1e999999999999", u"-1e999999999999999999999999999"}) {
    try {
      Decimal::Parse(text);
      ADD_FAILURE() << Show(text) << ": no error";
    } catch (const JsonError& e) {
      EXPECT_EQ(e.number, kJsonOverflow) << Show(text);
    }
  }
}

// Units smaller than 10^-28 round to the last place. 1e-29 is a tenth of a unit and becomes 0,
// 1.5e-28 rounds up to 2 units, and 2.5e-28 also gives 2 by rounding half to even.
TEST(Decimal, ValuesTooSmallForTheLargestScaleRoundToItsLastPlaceOrToZero) {
  ExpectTexts({
      {u"1e-28", Units28(u"1")},
      {u"1e-29", kZero28},
      {u"5e-29", kZero28},  // exact half rounds to the even zero
      {u"5.1e-29", Units28(u"1")},
      {u"1.5e-28", Units28(u"2")},
      {u"2.5e-28", Units28(u"2")},
      {u"-1e-29", kZero28},
      {u"0." + Zeros(27) + u"15", Units28(u"2")},
      {u"0." + Zeros(40) + u"9", kZero28},
      {u"1e-999999999999", kZero28},
      {u"-9e-999999999999999999999999", kZero28},
  });
  // A negative value that rounds to zero loses its sign, just like "-0".
  EXPECT_FALSE(Decimal::Parse(u"-1e-29").negative());
}

// Stray blanks, a comma, hex, digits from other scripts, and junk after 20 or 22 digits must all
// raise type mismatch and never overflow.
TEST(Decimal, RefusesEveryMalformedTextWithTypeMismatch) {
  for (const std::u16string text : {u"",
                                    u"-",
                                    u"+",
                                    u".",
                                    u"-.",
                                    u"1-2",
                                    u"+.e",
                                    u"--1",
                                    u"+-1",
                                    u"1e",
                                    u"1e+",
                                    u"1e--1",
                                    u"e5",
                                    u".e1",
                                    u"1.5E",
                                    u"1..2",
                                    u"1.2.3",
                                    u"1e1.5",
                                    u"1e5x",
                                    u" 1",
                                    u"1 ",
                                    u"1,5",
                                    u"0x10",
                                    u"\u0661",
                                    u"\uFF11",
                                    u"12345678901234567890x",
                                    u"1234567890123456789012e"}) {
    try {
      Decimal::Parse(text);
      ADD_FAILURE() << "'" << Show(text) << "': no error";
    } catch (const JsonError& e) {
      EXPECT_EQ(e.number, kJsonTypeMismatch) << "'" << Show(text) << "'";
    }
  }
}

// The streaming readers ask without exceptions: the answer must be Parse's, value or error.
TEST(Decimal, TryParseGivesParsesValueOrTheErrorItWouldRaise) {
  for (const std::u16string text :
       {u"0", u"-12.50", u"1234567890123456789", u"12345678901234567890", u"1E+10", u"2.5e-7",
        u"-0", u"123456789012345678901234", u"9.155735e+29", u"1e29", u"", u"-", u".", u"1e",
        u"1.2.3", u"--1", u"1e+", u"abc"}) {
    // raised stays 0 when Parse succeeds. TryParse is expected to return 0 in exactly that case,
    // and Parse's error number otherwise.
    int raised = 0;
    Decimal parsed;
    try {
      parsed = Decimal::Parse(text);
    } catch (const JsonError& e) {
      raised = e.number;
    }
    Decimal tried(Decimal::Parse(u"7"));  // not zero: a failed try must not pass as one
    EXPECT_EQ(Decimal::TryParse(text, tried), raised) << Show(text);
    if (raised == 0) {
      // Only a successful parse is compared by value; after an error, tried's content is not
      // checked.
      EXPECT_EQ(tried, parsed) << Show(text);
    }
  }
}

}  // namespace
}  // namespace korvalen::json
