/*
 * Tests ScrambleText and UnscrambleText, which shift each character's Windows-1252 code by the
 * code of the matching key character and cycle through the key. Also tests ScrambleSampleRecord,
 * which keeps that form for text 1252 can hold and uses another form, led by U+0100, for any other
 * text. Each call takes a window-services object and, as the last test counts, lets pending events
 * run once per character. OneCharacter decodes a single 1252 byte, so expectations are written as
 * codes from 0 to 255.
 */
#include "app/scramble.h"

#include <gtest/gtest.h>

#include "platform/windows1252.h"
#include "support/fake_window_services.h"

namespace korvalen {
namespace {

Text OneCharacter(int code) { return DecodeWindows1252(std::string(1, static_cast<char>(code))); }

// Scrambling adds the key code and subtracts 255 above 255, so 200 + 100 = 300 becomes 45.
// Unscrambling subtracts and adds 255 below 1, so 45 - 100 = -55 becomes 200.
TEST(ScrambleText, ShiftsByTheKeyCodeAndWrapsAt255) {
  FakeWindowServices events;
  const Text key = OneCharacter(100);
  EXPECT_EQ(ScrambleText(OneCharacter(200), key, events), OneCharacter(45));
  EXPECT_EQ(UnscrambleText(OneCharacter(45), key, events), OneCharacter(200));
  // No wrap in either direction: 30 + 100 = 130.
  EXPECT_EQ(ScrambleText(OneCharacter(30), key, events), OneCharacter(130));
  EXPECT_EQ(UnscrambleText(OneCharacter(130), key, events), OneCharacter(30));
  // 155 + 100 is 255 exactly: no wrap; 100 - 100 is 0: wraps to 255.
  EXPECT_EQ(ScrambleText(OneCharacter(155), key, events), OneCharacter(255));
  EXPECT_EQ(UnscrambleText(OneCharacter(100), key, events), OneCharacter(255));
}

// The key's codes are used in turn and restart after the last one. Each character is measured by
// its 1252 code, not by its UTF-16 value.
TEST(ScrambleText, WalksTheKeyRoundAndMeasuresIn1252) {
  FakeWindowServices events;
  // "vostrima" codes 118 111 115 116 114 105 109 97; the ninth character meets "v" again.
  const Text scrambled = ScrambleText(u"AAAAAAAAA", kSampleRecordKey, events);
  // One output character per input character.
  ASSERT_EQ(scrambled.size(), 9u);
  // 65 + 118 = 183 and 65 + 97 = 162, both within 255, so neither wraps.
  EXPECT_EQ(scrambled[0], OneCharacter(65 + 118)[0]);
  EXPECT_EQ(scrambled[7], OneCharacter(65 + 97)[0]);
  EXPECT_EQ(scrambled[8], scrambled[0]);
  // The euro sign is 128 in 1252, and 128 + 118 = 246 ("ö").
  EXPECT_EQ(ScrambleText(u"\u20AC", kSampleRecordKey, events), u"\u00F6");
  // 1252 has no "ā": it is measured as "?" (63), so it comes back as "?".
  EXPECT_EQ(
      UnscrambleText(ScrambleText(u"\u0101", kSampleRecordKey, events), kSampleRecordKey, events),
      u"?");
  // Empty input gives empty output.
  EXPECT_EQ(ScrambleText(u"", kSampleRecordKey, events), u"");
}

// Code 0 is left out. The other 255 codes reach past 255 for some key characters, so both wrap
// directions are exercised.
TEST(ScrambleText, EveryCodeFrom1To255ComesBack) {
  FakeWindowServices events;
  std::string bytes;
  for (int code = 1; code <= 255; ++code) bytes += static_cast<char>(code);
  const Text plain = DecodeWindows1252(bytes);
  const Text scrambled = ScrambleText(plain, kSampleRecordKey, events);
  EXPECT_EQ(scrambled.size(), plain.size());
  // At least one character must change, which rules out a scramble that returns its input.
  EXPECT_NE(scrambled, plain);
  EXPECT_EQ(UnscrambleText(scrambled, kSampleRecordKey, events), plain);
}

TEST(SampleRecord, KeepsTheSingleByteFormAndRoundTripsAnyOtherPath) {
  FakeWindowServices events;
  // Records the code page holds are stored exactly as they always were.
  const Text western = u"/opt/K\u00f6rvalen/Samples/a.json|/opt/K\u00f6rvalen/Samples/\u20ac.json";
  // Text with "ö" and the euro sign fits in 1252, so the stored record is byte for byte the plain
  // ScrambleText output. Records kept that way still read back.
  EXPECT_EQ(ScrambleSampleRecord(western, events), ScrambleText(western, kSampleRecordKey, events));
  EXPECT_EQ(UnscrambleSampleRecord(ScrambleText(western, kSampleRecordKey, events), events),
            western);
  // An empty record unscrambles to empty.
  EXPECT_EQ(UnscrambleSampleRecord(u"", events), u"");

  // Cyrillic, Greek and a character outside the Basic Multilingual Plane cannot be measured in
  // 1252, so each of these records takes the other form.
  for (const Text& plain : {Text(u"/home/\u0410\u043d\u043d\u0430/Samples/a.json|/x/b.json"),
                            Text(u"/\u03a8\u03c5\u03c7\u03ae/\u00e9/Samples/c.json"),
                            Text(u"/srv/\U0001F600/\u20ac/d.json")}) {
    const Text stored = ScrambleSampleRecord(plain, events);
    // The U+0100 marker leads the stored text, and "Samples" must not show through. The round trip
    // must restore every character, including the surrogate pair.
    EXPECT_EQ(stored.front(), u'\u0100') << Utf8FromText(plain);
    EXPECT_EQ(stored.find(u"Samples"), Text::npos);
    EXPECT_EQ(UnscrambleSampleRecord(stored, events), plain) << Utf8FromText(plain);
  }
}

TEST(ScrambleText, LetsPendingEventsRunBeforeEachCharacter) {
  FakeWindowServices events;
  ScrambleText(u"abcde", kSampleRecordKey, events);
  // One call per character: 5 for "abcde", then 3 more for "abc" on the same counter, making 8.
  EXPECT_EQ(events.pending_event_calls, 5);
  UnscrambleText(u"abc", kSampleRecordKey, events);
  EXPECT_EQ(events.pending_event_calls, 8);
}

}  // namespace
}  // namespace korvalen
