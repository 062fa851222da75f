// The reader's account of problems. Lines are recorded by what they need and spelled out only
// when asked for, so that quoting "the rest of the text" never makes bad input quadratic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen::json {

class ReadAccount {
 public:
  // Starts a new account over `text`, which the account quotes later without copying.
  void Reset(std::u16string_view text);
  // "Invalid JSON" replaces every line.
  void SetInvalidJson() { invalid_json_ = true; }

  void MissingBrace() { lines_.push_back({LineKind::kMissingBrace, 0, 0, {}}); }
  void MissingBracket() { lines_.push_back({LineKind::kMissingBracket, 0, 0, {}}); }
  void InvalidArray(std::int64_t position) {
    lines_.push_back({LineKind::kInvalidArray, position, 0, {}});
  }
  void InvalidBoolean(std::int64_t position) {
    lines_.push_back({LineKind::kInvalidBoolean, position, 0, {}});
  }
  void InvalidNull(std::int64_t position) {
    lines_.push_back({LineKind::kInvalidNull, position, 0, {}});
  }
  void InvalidKey(std::int64_t position, std::u16string key) {
    lines_.push_back({LineKind::kInvalidKey, position, 0, std::move(key)});
  }
  void MemberFailure(const std::u16string& description, std::u16string key);
  void ElementFailure(const std::u16string& description, std::int64_t position);

  std::u16string Text() const;

 private:
  enum class LineKind {
    kMissingBrace,
    kMissingBracket,
    kInvalidArray,
    kInvalidBoolean,
    kInvalidNull,
    kInvalidKey,
    kMemberFailure,
    kElementFailure,
  };
  struct Line {
    LineKind kind;
    std::int64_t position;
    std::size_t description;  // into descriptions_, for the failure lines
    std::u16string key;
  };

  std::size_t DescriptionIndex(const std::u16string& description);

  std::u16string_view text_;
  bool invalid_json_ = false;
  std::vector<Line> lines_;
  // One failure gives one line per enclosing container, all with the same description.
  std::vector<std::u16string> descriptions_;
};

}  // namespace korvalen::json
