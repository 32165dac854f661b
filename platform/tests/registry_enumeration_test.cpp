// Runs against both platform layers: walking a key's values by index gives every value once
// however the indexes are asked for, and what a change between two steps does to the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/registry.h"
#include "platform/tests/per_platform.h"
#include "platform/tests/registry_place.h"

namespace platform::tests {
namespace {

constexpr int32_t kMoreData = Result(error_code::kMoreData);
constexpr int32_t kNoMoreItems = Result(error_code::kNoMoreItems);

class RegistryEnumeration : public RegistryPlace {
 protected:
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
};

std::vector<std::u16string> Numbered(const std::u16string& stem, int count) {
  std::vector<std::u16string> names;
  for (int index = 0; index < count; ++index) {
    const std::string number = std::to_string(index);
    names.push_back(stem + std::u16string(number.begin(), number.end()));
  }
  return names;
}

TEST_F(RegistryEnumeration, LongWalkGivesEveryValueOnce) {
  // Interleaved with a second key, so that the values of one key are not stored in one run.
  ScopedKey other;
  ASSERT_EQ(RegistryCreateKey(kRoot, Path(u"Other").c_str(), other.out()), 0);
  const std::vector<std::u16string> names = Numbered(u"v", 600);
  for (const std::u16string& name : names) {
    Set(key_.get(), name);
    Set(other.get(), u"other " + name);
  }
  std::vector<std::u16string> byName = names;
  std::sort(byName.begin(), byName.end());
  // Wine keeps values sorted by name; POSIX and Windows in creation order.
  const PerPlatform<std::vector<std::u16string>> walked = {.posix = names, .win32 = byName};
  EXPECT_EQ(NamesFrom(key_.get(), 0), walked.here());
}

TEST_F(RegistryEnumeration, IndexesAskedInAnyOrderNameTheSameValues) {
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

TEST_F(RegistryEnumeration, NameTooLongIsAskedAgainWithMoreRoomAndTheWalkGoesOn) {
  const std::u16string longName = u"m" + std::u16string(29, u'L');
  SetAll({u"first", longName, u"zlast"});
  std::u16string name;
  EXPECT_EQ(NameAt(key_.get(), 0, &name, 20), 0);
  EXPECT_EQ(NameAt(key_.get(), 1, &name, 20), kMoreData);
  EXPECT_EQ(NameAt(key_.get(), 1, &name, 40), 0);
  EXPECT_EQ(name, longName);
  EXPECT_EQ(NameAt(key_.get(), 1, &name, 20), kMoreData);
  EXPECT_EQ(NameAt(key_.get(), 2, &name, 20), 0);
  EXPECT_EQ(name, u"zlast");
}

TEST_F(RegistryEnumeration, EachHandleWalksOnItsOwn) {
  SetAll({u"a", u"b", u"c", u"d"});
  ScopedKey second;
  ASSERT_EQ(RegistryOpenKey(kRoot, base_.c_str(), second.out()), 0);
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
  PerPlatform<std::vector<std::u16string>> walked;
};

// The Win32 answers are the system's: it counts the indexes afresh at every step, so a value
// deleted before the walk's place makes it skip the one that moves into that place. The POSIX
// walk goes on from the value it gave last, skipping nothing; a value recreated comes last
// there, and so again.
TEST_F(RegistryEnumeration, ChangeBetweenSteps) {
  const std::vector<std::u16string> all = {u"a", u"b", u"c", u"d"};
  const std::vector<std::u16string> withoutC = {u"a", u"b", u"d"};
  const std::vector<ChangeBetweenSteps> cases = {
      {"nothing", {}, {all, all}},
      {"earlier value deleted", {{Change::kDelete, u"a"}}, {all, withoutC}},
      {"value just walked deleted", {{Change::kDelete, u"b"}}, {all, withoutC}},
      {"next value deleted", {{Change::kDelete, u"c"}}, {withoutC, withoutC}},
      {"value added",
       {{Change::kSet, u"e"}},
       {{u"a", u"b", u"c", u"d", u"e"}, {u"a", u"b", u"c", u"d", u"e"}}},
      {"earlier value rewritten", {{Change::kSet, u"A"}}, {all, all}},
      {"earlier value recreated",
       {{Change::kDelete, u"a"}, {Change::kSet, u"a"}},
       {{u"a", u"b", u"c", u"d", u"a"}, all}},
      {"last value deleted, another added",
       {{Change::kDelete, u"d"}, {Change::kSet, u"e"}},
       {{u"a", u"b", u"c", u"e"}, {u"a", u"b", u"c", u"e"}}},
  };
  const std::vector<std::u16string> paths = Numbered(u"Walked", static_cast<int>(cases.size()));
  for (size_t number = 0; number < cases.size(); ++number) {
    const ChangeBetweenSteps& step = cases[number];
    SCOPED_TRACE(step.what);
    const std::u16string path = Path(paths[number]);
    ScopedKey walker;
    ScopedKey changer;
    ASSERT_EQ(RegistryCreateKey(kRoot, path.c_str(), walker.out()), 0);
    ASSERT_EQ(RegistryOpenKey(kRoot, path.c_str(), changer.out()), 0);
    for (const std::u16string& name : all) {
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
    EXPECT_EQ(walked, step.walked.here());
  }
}

}  // namespace
}  // namespace platform::tests
