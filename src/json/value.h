// The JSON value model: one value of seven kinds; objects and arrays held by shared reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "json/decimal.h"

namespace korvalen::json {

struct Null {
  friend bool operator==(Null, Null) = default;
};
// The missing-value marker: a number that ran into the end of the text, a failed "null".
struct Empty {
  friend bool operator==(Empty, Empty) = default;
};

class Dictionary;
class Collection;

enum class JsonKind { kEmpty, kNull, kBoolean, kDecimal, kText, kDictionary, kCollection };

class JsonValue {
 public:
  JsonValue() = default;  // empty
  JsonValue(Empty) {}
  JsonValue(Null) : data_(Null{}) {}
  // A template, so that pointers and numbers do not slip in as booleans.
  template <typename T, typename = std::enable_if_t<std::is_same_v<T, bool>>>
  JsonValue(T boolean) : data_(boolean) {}
  JsonValue(Decimal number) : data_(number) {}
  JsonValue(std::u16string text) : data_(std::move(text)) {}
  JsonValue(const char16_t* text) : data_(std::u16string(text)) {}
  JsonValue(std::shared_ptr<Dictionary> dictionary) : data_(std::move(dictionary)) {}
  JsonValue(std::shared_ptr<Collection> collection) : data_(std::move(collection)) {}

  JsonKind kind() const { return static_cast<JsonKind>(data_.index()); }
  bool IsEmpty() const { return kind() == JsonKind::kEmpty; }
  bool IsNull() const { return kind() == JsonKind::kNull; }
  bool IsBoolean() const { return kind() == JsonKind::kBoolean; }
  bool IsDecimal() const { return kind() == JsonKind::kDecimal; }
  bool IsText() const { return kind() == JsonKind::kText; }
  bool IsDictionary() const { return kind() == JsonKind::kDictionary; }
  bool IsCollection() const { return kind() == JsonKind::kCollection; }

  // Each throws JsonError 13 (type mismatch) when the value is of another kind.
  bool AsBoolean() const;
  const Decimal& AsDecimal() const;
  const std::u16string& AsText() const;
  const std::shared_ptr<Dictionary>& AsDictionary() const;
  const std::shared_ptr<Collection>& AsCollection() const;

 private:
  // The order of the alternatives is the order of JsonKind.
  std::variant<Empty, Null, bool, Decimal, std::u16string, std::shared_ptr<Dictionary>,
               std::shared_ptr<Collection>>
      data_;
};

namespace detail {
class TreeRelease;
}

// Members in insertion order; keys compare exactly; the empty key is a key like any other.
class Dictionary {
 public:
  struct Member {
    std::u16string key;
    JsonValue value;
  };

  Dictionary() = default;
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;
  ~Dictionary();

  std::int32_t Count() const { return static_cast<std::int32_t>(members_.size()); }
  bool Exists(std::u16string_view key) const { return Find(key) != nullptr; }
  // nullptr when the key is absent.
  const JsonValue* Find(std::u16string_view key) const;
  // JsonError 457 when the key is already present; the dictionary is then unchanged.
  void Add(std::u16string key, JsonValue value);
  const std::vector<Member>& Members() const { return members_; }

 private:
  friend class detail::TreeRelease;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view key) const {
      return std::hash<std::u16string_view>{}(key);
    }
  };
  using Index = std::unordered_map<std::u16string, std::size_t, KeyHash, std::equal_to<>>;

  std::vector<Member> members_;
  // Built once the dictionary outgrows a short linear scan; most streamed objects hold one member.
  std::unique_ptr<Index> index_;
};

// Elements numbered from 1, appended at the end only.
class Collection {
 public:
  Collection() = default;
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;
  ~Collection();

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  // JsonError 9 (subscript out of range) outside 1..Count.
  const JsonValue& Item(std::int32_t index) const;
  void Add(JsonValue value);
  const std::vector<JsonValue>& Items() const { return items_; }

 private:
  friend class detail::TreeRelease;
  std::vector<JsonValue> items_;
};

}  // namespace korvalen::json
