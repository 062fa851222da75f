/*
 * Checks the conversions that turn stored setting text into truth values, whole numbers, and check
 * box states. Each conversion either returns a value or raises a RuntimeError whose number is
 * compared with a named constant through FailureOf. The tables cover spellings, whitespace,
 * rounding at halves, and the edges of the range that can be stored.
 */
#include "app/option_values.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/runtime_error.h"

namespace korvalen {
namespace {

// The failure number a conversion raises, or none.
template <class Convert>
std::optional<int> FailureOf(Convert convert) {
  // Only RuntimeError is caught; any other exception escapes and fails the test.
  try {
    convert();
  } catch (const RuntimeError& error) {
    return error.number;
  }
  return std::nullopt;
}

struct TruthCase {
  const char16_t* text;
  bool expected;
};

TEST(TruthValueOf, AcceptsWordsInAnyCaseAndNumbers) {
  // Words match in any letter case, with surrounding spaces ignored. Any number counts, and only a
  // zero value is false, whatever its form: 0.0, 0e5, +0, or 00.
  const TruthCase cases[] = {
      {u"True", true}, {u"FALSE", false}, {u"tRuE", true}, {u" False ", false}, {u"1", true},
      {u"0", false},   {u"-1", true},     {u"0.0", false}, {u"0.001", true},    {u"2e3", true},
      {u"0e5", false}, {u"+0", false},    {u"-.5", true},  {u"00", false},
  };
  for (const TruthCase& c : cases) {
    EXPECT_EQ(TruthValueOf(c.text), c.expected) << Utf8FromText(c.text);
  }
}

TEST(TruthValueOf, RefusesOtherTextWithTypeMismatch) {
  for (const char16_t* text : {u"", u"abc", u"yes", u"Truth", u"1x", u".", u"1e", u"--1"}) {
    EXPECT_EQ(FailureOf([&] { TruthValueOf(text); }), kTypeMismatch) << Utf8FromText(text);
  }
}

struct WholeCase {
  const char16_t* text;
  int expected;
};

TEST(WholeNumberOf, RoundsHalvesToEven) {
  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Any amount above a half
  // rounds up, so 2.5000001 gives 3. Exponents are applied before rounding, so 25e-1 is 2.5 and
  // gives 2.
  const WholeCase cases[] = {
      {u"0", 0},         {u"1", 1},           {u"2", 2},     {u"0.5", 0},         {u"1.5", 2},
      {u"2.5", 2},       {u"3.5", 4},         {u"-2.5", -2}, {u"-3.5", -4},       {u"2.5000001", 3},
      {u"2.4999999", 2}, {u"0.49", 0},        {u"0.51", 1},  {u".5", 0},          {u"5.", 5},
      {u"1.5e1", 15},    {u"25e-1", 2},       {u"35e-1", 4}, {u"0.05", 0},        {u"007", 7},
      {u"32767", 32767}, {u"-32768", -32768}, {u" 2 ", 2},   {u"32767.4", 32767},
  };
  for (const WholeCase& c : cases) {
    EXPECT_EQ(WholeNumberOf(c.text), c.expected) << Utf8FromText(c.text);
  }
}

TEST(WholeNumberOf, FailsOnTextAndOutOfRange) {
  struct Failure {
    const char16_t* text;
    int number;
  };
  const Failure cases[] = {
      {u"abc", kTypeMismatch}, {u"", kTypeMismatch},           {u"True", kTypeMismatch},
      {u"1,5", kTypeMismatch}, {u"32768", kOverflow},          {u"32767.5", kOverflow},
      {u"-32769", kOverflow},  {u"1e999999999999", kOverflow},
  };
  for (const Failure& c : cases) {
    EXPECT_EQ(FailureOf([&] { WholeNumberOf(c.text); }), c.number) << Utf8FromText(c.text);
  }
  // An exponent too small to represent gives 0 rather than a failure.
  EXPECT_EQ(WholeNumberOf(u"1e-999999999999"), 0);
}

TEST(CheckBoxValueOf, TakesZeroOneOrTwoOnly) {
  EXPECT_EQ(CheckBoxValueOf(u"0"), 0);
  EXPECT_EQ(CheckBoxValueOf(u"1"), 1);
  EXPECT_EQ(CheckBoxValueOf(u"2"), 2);
  // Text is rounded like WholeNumberOf before the range check, so 2.5 becomes 2. Values outside 0
  // to 2 raise kInvalidArgument, and text that is not a number raises kTypeMismatch.
  EXPECT_EQ(CheckBoxValueOf(u"2.5"), 2);
  EXPECT_EQ(FailureOf([] { CheckBoxValueOf(u"3"); }), kInvalidArgument);
  EXPECT_EQ(FailureOf([] { CheckBoxValueOf(u"-1"); }), kInvalidArgument);
  EXPECT_EQ(FailureOf([] { CheckBoxValueOf(u"abc"); }), kTypeMismatch);
}

}  // namespace
}  // namespace korvalen
