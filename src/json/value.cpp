/*
 * Implements the value accessors, dictionary lookup and insertion, and collection indexing. The
 * destructors of both containers hand their children to TreeRelease. TreeRelease moves each child
 * container that only the dying parent holds onto a work list and frees them one at a time, so a
 * deep tree is torn down in a loop. Dictionary keeps its members in a vector and adds a hash index
 * from key to member position once it already holds kLinearScanLimit members.
 */
#include "json/value.h"

#include <utility>

#include "json/json_error.h"

namespace korvalen::json {

namespace detail {

// Frees a tree without recursion: a chain a million containers deep would otherwise
// exhaust the stack in the nested destructors.
class TreeRelease {
 public:
  static void Release(std::vector<JsonValue>& values) {
    std::vector<JsonValue> pending;
    for (JsonValue& value : values) TakeIfSoleOwner(value, pending);
    Drain(pending);
  }

  static void Release(std::vector<Dictionary::Member>& members) {
    std::vector<JsonValue> pending;
    for (Dictionary::Member& member : members) TakeIfSoleOwner(member.value, pending);
    Drain(pending);
  }

 private:
  // A container someone else still holds is not freed here, so it is left alone.
  static void TakeIfSoleOwner(JsonValue& value, std::vector<JsonValue>& pending) {
    if ((value.IsDictionary() && value.AsDictionary().use_count() == 1) ||
        (value.IsCollection() && value.AsCollection().use_count() == 1)) {
      pending.push_back(std::move(value));
    }
  }

  static void Drain(std::vector<JsonValue>& pending) {
    while (!pending.empty()) {
      // When value leaves scope its container's destructor runs Release again. Its sole-owned
      // children were already moved out, and a moved-from child keeps its kind but holds a null
      // pointer with use count 0, so it is skipped.
      JsonValue value = std::move(pending.back());
      pending.pop_back();
      // Its children move to the work list first, so its own destructor finds nothing deep.
      if (value.IsDictionary()) {
        for (Dictionary::Member& member : value.AsDictionary()->members_) {
          TakeIfSoleOwner(member.value, pending);
        }
      } else {
        for (JsonValue& item : value.AsCollection()->items_) TakeIfSoleOwner(item, pending);
      }
    }
  }
};

}  // namespace detail

bool JsonValue::AsBoolean() const {
  if (!IsBoolean()) RaiseJsonError(kJsonTypeMismatch);
  return std::get<bool>(data_);
}

const Decimal& JsonValue::AsDecimal() const {
  if (!IsDecimal()) RaiseJsonError(kJsonTypeMismatch);
  return std::get<Decimal>(data_);
}

const std::u16string& JsonValue::AsText() const {
  if (!IsText()) RaiseJsonError(kJsonTypeMismatch);
  return std::get<std::u16string>(data_);
}

const std::shared_ptr<Dictionary>& JsonValue::AsDictionary() const {
  if (!IsDictionary()) RaiseJsonError(kJsonTypeMismatch);
  return std::get<std::shared_ptr<Dictionary>>(data_);
}

const std::shared_ptr<Collection>& JsonValue::AsCollection() const {
  if (!IsCollection()) RaiseJsonError(kJsonTypeMismatch);
  return std::get<std::shared_ptr<Collection>>(data_);
}

namespace {
constexpr std::size_t kLinearScanLimit = 8;
}

Dictionary::~Dictionary() { detail::TreeRelease::Release(members_); }

const JsonValue* Dictionary::Find(std::u16string_view key) const {
  if (index_) {
    auto found = index_->find(key);
    // The index maps a key to its position in members_, which stays valid because members are only
    // ever appended.
    return found == index_->end() ? nullptr : &members_[found->second].value;
  }
  for (const Member& member : members_) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

void Dictionary::Add(std::u16string key, JsonValue value) {
  if (Exists(key)) RaiseJsonError(kJsonKeyAlreadyPresent);
  // The index is built at the ninth Add: the eight stored keys are indexed with positions 0 to 7,
  // then the new key gets 8.
  if (!index_ && members_.size() >= kLinearScanLimit) {
    auto index = std::make_unique<Index>();
    index->reserve(members_.size() * 2);
    for (std::size_t i = 0; i < members_.size(); ++i) index->emplace(members_[i].key, i);
    index_ = std::move(index);
  }
  if (index_) index_->emplace(key, members_.size());
  members_.push_back(Member{std::move(key), std::move(value)});
}

Collection::~Collection() { detail::TreeRelease::Release(items_); }

void Collection::Add(JsonValue value) { items_.push_back(std::move(value)); }

const JsonValue& Collection::Item(std::int32_t index) const {
  // Positions are 1-based: Item(1) reads items_[0], and 0 or Count() + 1 raise.
  if (index < 1 || index > Count()) RaiseJsonError(kJsonSubscriptOutOfRange);
  return items_[static_cast<std::size_t>(index - 1)];
}

}  // namespace korvalen::json
