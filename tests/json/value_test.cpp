/*
 * Tests for JsonValue, Dictionary and Collection. Each value reports exactly one kind, and an As
 * accessor must fail with kJsonTypeMismatch whenever the matching Is predicate is false.
 * Containers are held by shared pointer, so copies of a value see the same container. Dictionaries
 * keep insertion order and refuse a repeated key, collections are indexed from one, and a very
 * deep tree is released while a subtree held elsewhere survives. ErrorNumberOf turns a thrown
 * JsonError into its number, and 0 means the action returned normally.
 */
#include "json/value.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "json/json_error.h"

namespace korvalen::json {
namespace {

// Runs the action and gives the number of the JsonError it threw, or 0 when it returned; any other
// exception passes on to the test.
int ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const JsonError& error) {
    return error.number;
  }
  return 0;
}

// Collects the keys in the order Members() yields them, so comparing with a vector checks order as
// well as content.
std::vector<std::u16string> KeysOf(const Dictionary& dictionary) {
  std::vector<std::u16string> keys;
  for (const auto& member : dictionary.Members()) keys.push_back(member.key);
  return keys;
}

TEST(JsonValueKinds, EachValueHasOneKindAndOtherAccessorsFail) {
  // One value of each kind, in the same order as kinds below; the default-constructed value has
  // the empty kind.
  const JsonValue values[] = {JsonValue(),
                              JsonValue(Null{}),
                              JsonValue(true),
                              JsonValue(Decimal::Parse(u"1.5")),
                              JsonValue(u"text"),
                              JsonValue(std::make_shared<Dictionary>()),
                              JsonValue(std::make_shared<Collection>())};
  const JsonKind kinds[] = {JsonKind::kEmpty,     JsonKind::kNull, JsonKind::kBoolean,
                            JsonKind::kDecimal,   JsonKind::kText, JsonKind::kDictionary,
                            JsonKind::kCollection};
  // For each value, every As accessor must succeed exactly when the matching Is predicate is true,
  // and otherwise fail with kJsonTypeMismatch.
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const JsonValue& value = values[i];
    EXPECT_EQ(value.kind(), kinds[i]) << i;
    const bool boolean = value.IsBoolean(), decimal = value.IsDecimal(), text = value.IsText(),
               dictionary = value.IsDictionary(), collection = value.IsCollection();
    EXPECT_EQ(ErrorNumberOf([&] { value.AsBoolean(); }), boolean ? 0 : kJsonTypeMismatch) << i;
    EXPECT_EQ(ErrorNumberOf([&] { value.AsDecimal(); }), decimal ? 0 : kJsonTypeMismatch) << i;
    EXPECT_EQ(ErrorNumberOf([&] { value.AsText(); }), text ? 0 : kJsonTypeMismatch) << i;
    EXPECT_EQ(ErrorNumberOf([&] { value.AsDictionary(); }), dictionary ? 0 : kJsonTypeMismatch)
        << i;
    EXPECT_EQ(ErrorNumberOf([&] { value.AsCollection(); }), collection ? 0 : kJsonTypeMismatch)
        << i;
  }
  EXPECT_TRUE(values[2].AsBoolean());
  EXPECT_EQ(values[4].AsText(), u"text");
  // Empty and null are distinct kinds, though neither carries a payload.
  EXPECT_NE(JsonValue(Empty{}).kind(), JsonValue(Null{}).kind());
}

TEST(JsonValueKinds, ContainersAreSharedNotCopied) {
  auto collection = std::make_shared<Collection>();
  const JsonValue first(collection);
  const JsonValue second = first;
  // Adding through the original pointer after the copy must show through the copy, because both
  // values hold the same Collection.
  collection->Add(JsonValue(false));
  EXPECT_EQ(second.AsCollection().get(), collection.get());
  EXPECT_EQ(second.AsCollection()->Count(), 1);
}

// Small and large sizes: a large dictionary looks keys up through its hash index.
class DictionaryOfSize : public testing::TestWithParam<int> {};

TEST_P(DictionaryOfSize, KeepsInsertionOrderAndRejectsRepeatedKeys) {
  Dictionary dictionary;
  std::vector<std::u16string> keys;
  // Keys go in descending order, k<n> down to k1, so insertion order differs from sorted order;
  // for size 9 that is k9, k8, ..., k1, then the empty key.
  for (int i = GetParam(); i > 0; --i) {
    const std::string digits = std::to_string(i);
    keys.push_back(u"k" + std::u16string(digits.begin(), digits.end()));
    dictionary.Add(keys.back(), JsonValue(i % 2 == 0));
  }
  // The empty string is an ordinary key here, and its value is null.
  dictionary.Add(u"", JsonValue(Null{}));
  keys.push_back(u"");
  EXPECT_EQ(KeysOf(dictionary), keys);

  // Every key already present, the empty one included, must be refused with
  // kJsonKeyAlreadyPresent.
  for (const std::u16string& key : keys) {
    EXPECT_EQ(ErrorNumberOf([&] { dictionary.Add(key, JsonValue(u"again")); }),
              kJsonKeyAlreadyPresent);
  }
  EXPECT_EQ(KeysOf(dictionary), keys);  // unchanged by the failed insertions
  ASSERT_NE(dictionary.Find(u""), nullptr);
  EXPECT_TRUE(dictionary.Find(u"")->IsNull());
  ASSERT_NE(dictionary.Find(keys.front()), nullptr);
  // keys.front() is k<size>, added with i equal to the size, so its value is true exactly when the
  // size is even.
  EXPECT_EQ(dictionary.Find(keys.front())->AsBoolean(), GetParam() % 2 == 0);
  // Keys compare exactly.
  EXPECT_FALSE(dictionary.Exists(u"K" + keys.front().substr(1)));
  // A trailing space must not match either, so no trimming is applied to keys.
  EXPECT_FALSE(dictionary.Exists(keys.front() + u" "));
}

// Each size runs the whole test above, from a single key up to 2000.
INSTANTIATE_TEST_SUITE_P(Sizes, DictionaryOfSize, testing::Values(1, 7, 8, 9, 2000));

TEST(CollectionItems, AreNumberedFromOne) {
  Collection collection;
  collection.Add(JsonValue(u"first"));
  collection.Add(JsonValue(u"second"));
  EXPECT_EQ(collection.Count(), 2);
  EXPECT_EQ(collection.Item(1).AsText(), u"first");
  EXPECT_EQ(collection.Item(2).AsText(), u"second");
  // Index 0, one past the count and a negative index must all fail with kJsonSubscriptOutOfRange.
  for (std::int32_t outside : {0, 3, -1}) {
    EXPECT_EQ(ErrorNumberOf([&] { collection.Item(outside); }), kJsonSubscriptOutOfRange)
        << outside;
  }
}

// Freeing is iterative; a subtree someone else still holds must survive its parent.
TEST(ValueTreeRelease, FreesAMillionLevelChainAndKeepsSharedSubtrees) {
  // Held outside the chain, so its use count must fall back to 1 once the chain is gone.
  auto shared_leaf = std::make_shared<Dictionary>();
  shared_leaf->Add(u"kept", JsonValue(true));
  {
    auto root = std::make_shared<Collection>();
    Collection* tail = root.get();
    // Even levels nest a collection directly and odd levels nest it through a one-member
    // dictionary, so the chain alternates both container kinds all the way down.
    for (int level = 0; level < 1'000'000; ++level) {
      // Halfway down, the shared dictionary becomes one more item of the current tail.
      if (level == 500'000) tail->Add(JsonValue(shared_leaf));
      if (level % 2 == 0) {
        auto next = std::make_shared<Collection>();
        // The raw pointer is taken before next is moved into the value, since the move may leave
        // next empty; from then on the parent owns the new collection.
        Collection* raw = next.get();
        tail->Add(JsonValue(std::move(next)));
        tail = raw;
      } else {
        auto holder = std::make_shared<Dictionary>();
        auto next = std::make_shared<Collection>();
        Collection* raw = next.get();
        holder->Add(u"k", JsonValue(std::move(next)));
        tail->Add(JsonValue(std::move(holder)));
        tail = raw;
      }
    }
  }
  // The root went out of scope at the closing brace above, which released the whole chain and with
  // it every other owner of shared_leaf.
  EXPECT_EQ(shared_leaf.use_count(), 1);
  ASSERT_NE(shared_leaf->Find(u"kept"), nullptr);
  EXPECT_TRUE(shared_leaf->Find(u"kept")->AsBoolean());
}

}  // namespace
}  // namespace korvalen::json
