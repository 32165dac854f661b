// Walking a key's values by index: the same values in creation order however the indexes are
// asked for, and a walk that a change between two steps neither makes skip a value nor repeat
// one that was not created again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/posix/tests/registry_test_hive.h"
#include "platform/registry.h"

namespace platform::testing {
namespace {

constexpr int32_t kMoreData = static_cast<int32_t>(error_code::kMoreData);
constexpr int32_t kNoMoreItems = static_cast<int32_t>(error_code::kNoMoreItems);

class RegistryEnumerationTest : public TemporaryHiveTest {
 protected:
  void SetUp() override {
    TemporaryHiveTest::SetUp();
    ASSERT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, u"Pelmorand", key_.out()), 0);
  }

  static void Set(RegistryKey key, const std::u16string& name) {
    const uint8_t data[4] = {1, 2, 3, 4};
    ASSERT_EQ(RegistrySetValue(key, name.c_str(), registry_type::kDword, data, sizeof data), 0);
  }

  void SetAll(const std::vector<std::u16string>& names) {
    for (const std::u16string& name : names) {
      Set(key_.get(), name);
    }
  }

  // The name at `index` in a room of `room` characters, or the failure.
  static int32_t NameAt(RegistryKey key, uint32_t index, std::u16string* name, uint32_t room = 64) {
    std::u16string buffer(room, u'\0');
    uint32_t length = room;
    const int32_t result =
        RegistryEnumValue(key, index, buffer.data(), &length, nullptr, nullptr, nullptr);
    name->assign(buffer.data(), result == 0 ? length : 0);
    return result;
  }

  // The names from `index` on, step by step, up to "no more items".
  static std::vector<std::u16string> NamesFrom(RegistryKey key, uint32_t index) {
    std::vector<std::u16string> names;
    for (std::u16string name;; ++index) {
      const int32_t result = NameAt(key, index, &name);
      if (result != 0) {
        EXPECT_EQ(result, kNoMoreItems);
        return names;
      }
      names.push_back(name);
    }
  }

  ScopedKey key_;
};

std::vector<std::u16string> Numbered(const std::u16string& stem, int count) {
  std::vector<std::u16string> names;
  for (int index = 0; index < count; ++index) {
    const std::string number = std::to_string(index);
    names.push_back(stem + std::u16string(number.begin(), number.end()));
  }
  return names;
}

TEST_F(RegistryEnumerationTest, LongWalkGivesEveryValueOnceInCreationOrder) {
  // Interleaved with a second key, so that the rows of one key are not one run of ids.
  ScopedKey other;
  ASSERT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, u"Other", other.out()), 0);
  const std::vector<std::u16string> names = Numbered(u"v", 600);
  for (const std::u16string& name : names) {
    Set(key_.get(), name);
    Set(other.get(), u"other " + name);
  }
  EXPECT_EQ(NamesFrom(key_.get(), 0), names);
}

TEST_F(RegistryEnumerationTest, IndexesAskedInAnyOrderNameTheSameValues) {
  const std::vector<std::u16string> names = {u"alpha", u"bravo", u"charlie", u"delta", u"echo"};
  SetAll(names);
  const uint32_t order[] = {0, 0, 1, 3, 2, 2, 4, 1, 0, 4, 3};
  for (uint32_t index : order) {
    SCOPED_TRACE(index);
    std::u16string name;
    EXPECT_EQ(NameAt(key_.get(), index, &name), 0);
    EXPECT_EQ(name, names[index]);
  }
  std::u16string name;
  EXPECT_EQ(NameAt(key_.get(), 5, &name), kNoMoreItems);
  EXPECT_EQ(NameAt(key_.get(), 5, &name), kNoMoreItems);
  EXPECT_EQ(NameAt(key_.get(), 4, &name), 0);
  EXPECT_EQ(name, u"echo");
}

TEST_F(RegistryEnumerationTest, NameTooLongIsAskedAgainWithMoreRoomAndTheWalkGoesOn) {
  const std::u16string long_name(30, u'L');
  SetAll({u"first", long_name, u"last"});
  std::u16string name;
  EXPECT_EQ(NameAt(key_.get(), 0, &name, 20), 0);
  EXPECT_EQ(NameAt(key_.get(), 1, &name, 20), kMoreData);
  EXPECT_EQ(NameAt(key_.get(), 1, &name, 40), 0);
  EXPECT_EQ(name, long_name);
  EXPECT_EQ(NameAt(key_.get(), 1, &name, 20), kMoreData);
  EXPECT_EQ(NameAt(key_.get(), 2, &name, 20), 0);
  EXPECT_EQ(name, u"last");
}

TEST_F(RegistryEnumerationTest, EachHandleWalksOnItsOwn) {
  const std::vector<std::u16string> names = {u"a", u"b", u"c", u"d"};
  SetAll(names);
  ScopedKey second;
  ASSERT_EQ(RegistryOpenKey(RegistryRoot::kLocalMachine, u"Pelmorand", second.out()), 0);
  std::u16string name;
  ASSERT_EQ(NameAt(key_.get(), 0, &name), 0);
  ASSERT_EQ(NameAt(key_.get(), 1, &name), 0);
  ASSERT_EQ(NameAt(second.get(), 0, &name), 0);
  EXPECT_EQ(NamesFrom(key_.get(), 2), (std::vector<std::u16string>{u"c", u"d"}));
  EXPECT_EQ(NamesFrom(second.get(), 1), (std::vector<std::u16string>{u"b", u"c", u"d"}));
}

// A change made through another handle after the walk has passed the first two values.
struct Change {
  enum Kind { kDelete, kSet };
  Kind kind;
  const char16_t* name;
};

struct ChangeBetweenSteps {
  const char* what;
  std::vector<Change> changes;
  std::vector<std::u16string> walked;
};

TEST_F(RegistryEnumerationTest, ChangeBetweenStepsSkipsNothingAndRepeatsOnlyWhatWasRecreated) {
  const std::vector<ChangeBetweenSteps> cases = {
      {"nothing", {}, {u"a", u"b", u"c", u"d"}},
      {"earlier value deleted", {{Change::kDelete, u"a"}}, {u"a", u"b", u"c", u"d"}},
      {"value just walked deleted", {{Change::kDelete, u"b"}}, {u"a", u"b", u"c", u"d"}},
      {"next value deleted", {{Change::kDelete, u"c"}}, {u"a", u"b", u"d"}},
      {"value added", {{Change::kSet, u"e"}}, {u"a", u"b", u"c", u"d", u"e"}},
      {"earlier value rewritten", {{Change::kSet, u"A"}}, {u"a", u"b", u"c", u"d"}},
      {"earlier value recreated",
       {{Change::kDelete, u"a"}, {Change::kSet, u"a"}},
       {u"a", u"b", u"c", u"d", u"a"}},
      {"last value deleted, another added",
       {{Change::kDelete, u"d"}, {Change::kSet, u"e"}},
       {u"a", u"b", u"c", u"e"}},
  };
  const std::vector<std::u16string> paths = Numbered(u"Walked\\", static_cast<int>(cases.size()));
  for (size_t number = 0; number < cases.size(); ++number) {
    const ChangeBetweenSteps& step = cases[number];
    const std::u16string& path = paths[number];
    SCOPED_TRACE(step.what);
    ScopedKey walker;
    ScopedKey changer;
    ASSERT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, path.c_str(), walker.out()), 0);
    ASSERT_EQ(RegistryOpenKey(RegistryRoot::kLocalMachine, path.c_str(), changer.out()), 0);
    for (const char16_t* name : {u"a", u"b", u"c", u"d"}) {
      Set(walker.get(), name);
    }
    std::vector<std::u16string> walked(2);
    ASSERT_EQ(NameAt(walker.get(), 0, &walked[0]), 0);
    ASSERT_EQ(NameAt(walker.get(), 1, &walked[1]), 0);
    for (const Change& change : step.changes) {
      if (change.kind == Change::kDelete) {
        ASSERT_EQ(RegistryDeleteValue(changer.get(), change.name), 0);
      } else {
        Set(changer.get(), change.name);
      }
    }
    const std::vector<std::u16string> rest = NamesFrom(walker.get(), 2);
    walked.insert(walked.end(), rest.begin(), rest.end());
    EXPECT_EQ(walked, step.walked);
  }
}

}  // namespace
}  // namespace platform::testing
