/*
 * Records the reader's problems as compact lines and spells them out only when Text is called.
 * Reset must come first for each read: it points the account at the text being read and empties
 * the lines and descriptions. Each recording method appends a Line holding a kind, a 1-based
 * position, an index into descriptions_ and a key. Text then turns each line into a message,
 * quoting parts of text_ by position.
 */
#include "json/read_account.h"

#include <algorithm>

namespace korvalen::json {
namespace {

using namespace std::string_view_literals;

// Builds the digits least significant first, then reverses them; for -305 it pushes 5, 0, 3 and
// '-', and returns "-305". The do-while makes 0 give "0".
std::u16string DecimalDigits(std::int64_t value) {
  std::u16string digits;
  std::int64_t rest = value;
  const bool negative = rest < 0;
  if (negative) rest = -rest;
  do {
    digits.push_back(static_cast<char16_t>(u'0' + rest % 10));
    rest /= 10;
  } while (rest != 0);
  if (negative) digits.push_back(u'-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Up to `count` characters from the 1-based `position`; fewer near the end, none past it.
std::u16string_view From(std::u16string_view text, std::int64_t position, std::size_t count) {
  // Positions below 1 are taken as 1. With a 10-character text and a count of 20, position 8 gives
  // the last 3 characters and position 11 gives none.
  const auto start = static_cast<std::size_t>(std::max<std::int64_t>(position, 1) - 1);
  if (start >= text.size()) return {};
  return text.substr(start, count);
}

std::u16string_view LastTwenty(std::u16string_view text) {
  // Texts of 20 characters or fewer are quoted whole.
  return text.substr(text.size() - std::min<std::size_t>(text.size(), 20));
}

}  // namespace

void ReadAccount::Reset(std::u16string_view text) {
  text_ = text;
  invalid_json_ = false;
  lines_.clear();
  descriptions_.clear();
}

std::size_t ReadAccount::DescriptionIndex(const std::u16string& description) {
  // Only the last description is compared, so descriptions "A", "A", "B", "A" get indices 0, 0, 1,
  // 2.
  if (descriptions_.empty() || descriptions_.back() != description) {
    descriptions_.push_back(description);
  }
  return descriptions_.size() - 1;
}

void ReadAccount::MemberFailure(const std::u16string& description, std::u16string key) {
  lines_.push_back({LineKind::kMemberFailure, 0, DescriptionIndex(description), std::move(key)});
}

void ReadAccount::ElementFailure(const std::u16string& description, std::int64_t position) {
  lines_.push_back({LineKind::kElementFailure, position, DescriptionIndex(description), {}});
}

std::u16string ReadAccount::Text() const {
  // This one line stands for the whole account, whatever lines were recorded.
  if (invalid_json_) return u"Invalid JSON";
  std::u16string text;
  for (const Line& line : lines_) {
    switch (line.kind) {
      case LineKind::kMissingBrace:
        text += u"Missing '}': "sv;
        text += LastTwenty(text_);
        break;
      case LineKind::kMissingBracket:
        text += u"Missing ']': "sv;
        text += LastTwenty(text_);
        break;
      case LineKind::kInvalidArray:
        text += u"Invalid Array at position "sv;
        text += DecimalDigits(line.position);
        text += u" : "sv;
        text += From(text_, line.position, 20);
        break;
      case LineKind::kInvalidBoolean:
        text += u"Invalid Boolean at position "sv;
        text += DecimalDigits(line.position);
        text += u" : "sv;
        text += From(text_, line.position, std::u16string_view::npos);
        break;
      case LineKind::kInvalidNull:
        text += u"Invalid null value at position "sv;
        text += DecimalDigits(line.position);
        text += u" : "sv;
        text += From(text_, line.position, std::u16string_view::npos);
        break;
      case LineKind::kInvalidKey:
        text += u"Invalid Key at position "sv;
        text += DecimalDigits(line.position);
        text += u" : "sv;
        text += line.key;
        break;
      case LineKind::kMemberFailure:
        text += descriptions_[line.description];
        text += u": "sv;
        text += line.key;
        break;
      case LineKind::kElementFailure:
        text += descriptions_[line.description];
        text += u": "sv;
        text += From(text_, line.position, 20);
        break;
    }
    // Each line, the last included, ends in CR LF.
    text += u"\r\n"sv;
  }
  return text;
}

}  // namespace korvalen::json
