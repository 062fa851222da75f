#include "json/writer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "json/builder_growth.h"
#include "json/string_builder.h"

namespace korvalen::json {
namespace {

using namespace std::string_view_literals;

// The short escape of `c`, or 0 when it has none.
char16_t ShortEscape(char16_t c) {
  switch (c) {
    case u'"':
      return u'"';
    case u'\\':
      return u'\\';
    case u'/':
      return u'/';
    case 8:
      return u'b';
    case 12:
      return u'f';
    case 10:
      return u'n';
    case 13:
      return u'r';
    case 9:
      return u't';
    default:
      return 0;
  }
}

bool IsPlain(char16_t c) { return c > 31 && c < 127 && ShortEscape(c) == 0; }

void AppendEscaped(cStringBuilder& builder, std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::size_t i = 0;
  while (i < text.size()) {
    // Plain characters go over as one run.
    std::size_t end = i;
    while (end < text.size() && IsPlain(text[end])) ++end;
    if (end > i) {
      AppendPiece(builder, text.substr(i, end - i));
      i = end;
      continue;
    }
    const char16_t c = text[i++];
    if (const char16_t letter = ShortEscape(c); letter != 0) {
      const char16_t escape[] = {u'\\', letter};
      AppendPiece(builder, std::u16string_view(escape, 2));
    } else {
      const char16_t escape[] = {
          u'\\',       u'u', kHex[(c >> 12) & 15], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15],
          kHex[c & 15]};
      AppendPiece(builder, std::u16string_view(escape, 6));
    }
  }
}

// A scalar's text; containers are opened and closed by the caller's walk.
void AppendScalar(cStringBuilder& builder, const JsonValue& value) {
  switch (value.kind()) {
    case JsonKind::kNull:
      AppendPiece(builder, u"null"sv);
      break;
    case JsonKind::kBoolean:
      AppendPiece(builder, value.AsBoolean() ? u"true"sv : u"false"sv);
      break;
    case JsonKind::kText:
      AppendPiece(builder, u"\""sv);
      AppendEscaped(builder, value.AsText());
      AppendPiece(builder, u"\""sv);
      break;
    case JsonKind::kDecimal: {
      std::u16string digits = value.AsDecimal().ToText();
      std::replace(digits.begin(), digits.end(), u',', u'.');
      AppendPiece(builder, std::u16string_view(digits));
      break;
    }
    default:  // empty writes nothing
      break;
  }
}

// An open container of the walk and the index of its next member.
struct Open {
  const Dictionary* dictionary;
  const Collection* collection;
  std::size_t next;
};

// Opens a container on the walk's stack, or writes a scalar in place.
void Begin(cStringBuilder& builder, const JsonValue& value, std::vector<Open>& stack) {
  if (value.IsDictionary()) {
    AppendPiece(builder, u"{"sv);
    stack.push_back({value.AsDictionary().get(), nullptr, 0});
  } else if (value.IsCollection()) {
    AppendPiece(builder, u"["sv);
    stack.push_back({nullptr, value.AsCollection().get(), 0});
  } else {
    AppendScalar(builder, value);
  }
}

}  // namespace

// Walks the tree with an explicit stack, so that nesting depth is limited by memory only.
std::u16string FormatJsonValue(const JsonValue& value) {
  cStringBuilder builder;
  std::vector<Open> stack;
  Begin(builder, value, stack);
  while (!stack.empty()) {
    Open& top = stack.back();
    const std::size_t index = top.next++;
    if (top.dictionary) {
      const auto& members = top.dictionary->Members();
      if (index == members.size()) {
        AppendPiece(builder, u"}"sv);
        stack.pop_back();
        continue;
      }
      if (index > 0) AppendPiece(builder, u","sv);
      AppendPiece(builder, u"\""sv);
      AppendPiece(builder, std::u16string_view(members[index].key));
      AppendPiece(builder, u"\":"sv);
      Begin(builder, members[index].value, stack);
    } else {
      const auto& items = top.collection->Items();
      if (index == items.size()) {
        AppendPiece(builder, u"]"sv);
        stack.pop_back();
        continue;
      }
      if (index > 0) AppendPiece(builder, u","sv);
      Begin(builder, items[index], stack);
    }
  }
  return builder.toString();
}

std::u16string EscapeJsonString(std::u16string_view text) {
  cStringBuilder builder;
  AppendEscaped(builder, text);
  return builder.toString();
}

}  // namespace korvalen::json
