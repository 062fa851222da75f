#include "json/writer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "json/builder_growth.h"
#include "json/char_class.h"
#include "json/copied_run.h"
#include "json/string_builder.h"

namespace korvalen::json {
namespace {

using namespace std::string_view_literals;

void AppendEscaped(cStringBuilder& builder, std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Plain characters go over as one run.
    const std::size_t end = i + CopiedRun(text.data() + i, text.data() + text.size(), u'"');
    if (end > i) {
      AppendPiece(builder, text.substr(i, end - i));
      i = end;
      continue;
    }
    char16_t escape[6];
    AppendPiece(builder, std::u16string_view(escape, WriteJsonEscape(text[i++], escape)));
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
