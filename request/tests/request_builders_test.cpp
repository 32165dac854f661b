/*
 * Runs both request builders against a temporary registry and folder, and checks the composed
 * bodies as well as what is written back into the run's fields. The fixture owns those fields and
 * Context() binds them, so a test first sets up registry, files and members, then builds, then
 * reads the body or the members. Expected device parts come from the same query functions the
 * builders use, so they follow the machine.
 */
#include "request/request_builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "request/city_list.h"
#include "state/registry_layout.h"
#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

namespace layout = registry_layout;
using test_support::Text;

class RequestBuildersTest : public ::testing::Test {
 protected:
  RequestBuildersTest() {
    // Old text in both fields shows whether a builder clears them. copy adds no terminator; the
    // nulls that filled the arrays before this body runs supply it.
    std::u16string(u"stale host").copy(host_, kServerHostRoom - 1);
    std::u16string(u"stale").copy(path_, kServerPathRoom - 1);
  }

  // Most members are bound by reference, so a builder writes straight into the fixture. owner_ is
  // copied and has to be set before this call.
  RequestContext Context() {
    return {owner_, registry_, appVersion_, workArea_, host_, path_, fit_, folder_.Folder()};
  }

  void SetProductText(const char16_t* name, const char16_t* text) {
    registry_.WriteString(layout::kProductRoot, layout::kProductKey, name, text);
  }

  static void DeleteProductValue(const char16_t* name) {
    platform::RegistryKey key = nullptr;
    if (platform::RegistryOpenKey(layout::kProductRoot, layout::kProductKey, &key) == 0) {
      platform::RegistryDeleteValue(key, name);
      platform::RegistryCloseKey(key);
    }
  }

  // The city list of a city update request: what stands between "&c=" and "&os=".
  std::u16string SentCityList() {
    const std::u16string body = Text(BuildCityUpdateRequest(Context()));
    // 10 is the length of "&jc=111&c=", so start is the first character of the list, and the
    // search for its end begins there.
    const size_t start = body.find(u"&jc=111&c=") + 10;
    return body.substr(start, body.find(u"&os=wincesmart", start) - start);
  }

  test_support::TemporaryHive hive_;
  test_support::TemporaryFolder folder_;
  platform::WindowHandle owner_ = nullptr;
  RegistryStore registry_;
  StringValue appVersion_{u"0.9b"};
  // No real work area has these sizes, so a builder that does not write them is noticed.
  AreaSize workArea_{-7, -7};
  char16_t host_[kServerHostRoom] = {};
  char16_t path_[kServerPathRoom] = {};
  // As a run that kept nothing of a previous address would hold it.
  ServerAddressFit fit_{false, false};
};

// What the device itself adds to every body after the model: "&gid=" and on to the end.
std::u16string DeviceFields(const char16_t* appVersion, const char16_t* home) {
  const AreaSize screen = QueryScreenSize();
  const AreaSize workArea = QueryWorkAreaSize();
  StringValue sizes;
  sizes.Format(u"&scrsize=%dx%d&wasize=%dx%d",
               {screen.width, screen.height, workArea.width, workArea.height});
  // MakeDeviceGid reads the stored owner name, so a test has to write that name before calling
  // this.
  return u"&gid=" + Text(MakeDeviceGid()) + u"&appver=" + appVersion + u"&home=" + home +
         Text(sizes);
}

std::u16string VersionText() {
  StringValue text;
  text.Format(u"%d.%d", {static_cast<int32_t>(QueryVersion().major),
                         static_cast<int32_t>(QueryVersion().minor)});
  return Text(text);
}

TEST_F(RequestBuildersTest, InitialRequestCarriesTheGatheredFacts) {
  SetProductText(layout::kEmailValue, u"al@guide.example");
  SetProductText(layout::kModelValue, u"M100");
  SetProductText(layout::kHomeNameValue, u"Paris");
  registry_.WriteString(layout::kOwnerRoot, layout::kOwnerKey, layout::kOwnerNameValue, u"Al");

  EXPECT_EQ(Text(BuildInitialRequest(Context())),
            u"did=Al&email=al@guide.example&jc=110&os=wincesmart" + VersionText() + u"&model=M100" +
                DeviceFields(u"0.9b", u"Paris"));
}

TEST_F(RequestBuildersTest, CityUpdateRequestReadsTheCityListFile) {
  // Asks for two of the three names in the file, so Lima stays out. No owner is stored, so did is
  // empty and the identifier is made from the empty name.
  SetProductText(layout::kUpdateCityValue, u"2-1");
  folder_.WriteBytes("updc.lst", "Rome#Oslo#Lima");
  appVersion_ = u"1.0";

  EXPECT_EQ(Text(BuildCityUpdateRequest(Context())),
            u"did=&email=&jc=111&c='Rome','Oslo'&os=wincesmart" + VersionText() + u"&model=" +
                DeviceFields(u"1.0", u"") + u"&'0'");
}

TEST_F(RequestBuildersTest, BuildersSetTheWorkAreaSize) {
  const AreaSize expected = QueryWorkAreaSize();
  BuildInitialRequest(Context());
  EXPECT_EQ(workArea_.width, expected.width);
  EXPECT_EQ(workArea_.height, expected.height);
}

TEST_F(RequestBuildersTest, HomeNameIsTheStoredOneOrEmpty) {
  EXPECT_EQ(Text(ReadHomeName(registry_)), u"");
  SetProductText(layout::kHomeNameValue, u"Paris");
  EXPECT_EQ(Text(ReadHomeName(registry_)), u"Paris");
}

struct AddressCase {
  const char* what;
  std::optional<std::string> file;
  std::u16string host;
  std::u16string path;
  bool hostFits;
  bool pathFits;
};

TEST_F(RequestBuildersTest, ServerAddressFillsHostAndPathWhenTheyFitAndTellsWhenNot) {
  // The longest texts that fit leave one unit for the terminator: 127 for the host and 15 for the
  // path, its slash included. One character more empties that field and clears its flag, while the
  // other field is still filled.
  const std::string longestHost(kServerHostRoom - 1, 'h');
  const std::string longestPath = "/" + std::string(kServerPathRoom - 2, 'p');
  const std::vector<AddressCase> cases = {
      {"host and path", "guide.example:8080*/upd*", u"guide.example:8080", u"/upd", true, true},
      {"longest host and path", longestHost + "*" + longestPath,
       std::u16string(longestHost.begin(), longestHost.end()),
       std::u16string(longestPath.begin(), longestPath.end()), true, true},
      {"host too long", longestHost + "h*/upd*", u"", u"/upd", false, true},
      {"path too long", "guide.example*" + longestPath + "p*", u"guide.example", u"", true, false},
      {"empty path", "guide.example**", u"guide.example", u"", true, true},
      {"empty file", "", u"", u"", true, true},
      {"no file", std::nullopt, u"", u"", true, true},
  };
  for (const AddressCase& address : cases) {
    SCOPED_TRACE(address.what);
    // Without this, the file of the case before would still be there for the case that needs none.
    std::filesystem::remove(folder_.File("adrs.cfg"));
    if (address.file) {
      folder_.WriteBytes("adrs.cfg", *address.file);
    }
    BuildInitialRequest(Context());
    EXPECT_EQ(std::u16string(host_), address.host);
    EXPECT_EQ(std::u16string(path_), address.path);
    // The cases share one fixture, so a flag cleared by one case has to be set again by the build
    // of the next.
    EXPECT_EQ(fit_.host, address.hostFits);
    EXPECT_EQ(fit_.path, address.pathFits);
  }
}

struct CityCase {
  const char* what;
  std::optional<std::u16string> updateCity;
  std::string listFile;
  std::u16string expected;
};

TEST_F(RequestBuildersTest, CityListFollowsTheSelection) {
  // The list file exists in each case, so an empty result comes from the count and not from a
  // failed open. "5-1" with three names ends in two empty entries, and byte 0xFC is read as
  // U+00FC.
  const std::vector<CityCase> cases = {
      {"twelve of thirteen", u"12-1", "a#b#c#d#e#f#g#h#i#j#k#l#m",
       u"'a','b','c','d','e','f','g','h','i','j','k','l'"},
      {"fraction truncated", u"2.9-1", "a#b#c", u"'a','b'"},
      {"count of none", u"-1", "a#b", u""},
      {"zero", u"0-1", "a#b", u""},
      {"negative", u"-3-1", "a#b", u""},
      {"not a count", u"5-1x", "a#b", u"'5-1x'"},
      {"named city", u"Rome", "a#b", u"'Rome'"},
      {"missing setting", std::nullopt, "a#b", u"''"},
      {"more asked than listed", u"5-1", "x#y#z", u"'x','y','z','',''"},
      {"names ending in a comma keep it", u"2-1", "Rome,#Oslo,#", u"'Rome,','Oslo,'"},
      {"list bytes as Windows-1252", u"1-1", "Z\xFCrich", u"'Z\u00FCrich'"},
  };
  for (const CityCase& city : cases) {
    SCOPED_TRACE(city.what);
    if (city.updateCity) {
      SetProductText(layout::kUpdateCityValue, city.updateCity->c_str());
    } else {
      // The case before stored a selection in the same registry, so the missing setting has to be
      // made by deleting it.
      DeleteProductValue(layout::kUpdateCityValue);
    }
    folder_.WriteBytes("updc.lst", city.listFile);
    EXPECT_EQ(SentCityList(), city.expected);
  }
}

TEST_F(RequestBuildersTest, MissingCityListFileIsReportedAndNoCityIsSent) {
  test_support::OwnerWindow owner;
  ASSERT_NE(owner.handle(), nullptr);
  owner_ = owner.handle();
  // "-1" asks for no names and still needs the file: any selection that is a count has it opened.
  for (const char16_t* selection : {u"-1", u"3-1"}) {
    test_support::RecordedMessageBoxes boxes;
    SetProductText(layout::kUpdateCityValue, selection);

    EXPECT_EQ(SentCityList(), u"");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].owner, owner.handle());
    EXPECT_EQ(boxes.shown()[0].text, u"Can't read update cities data!");
    EXPECT_EQ(boxes.shown()[0].caption, u"Error!");
    EXPECT_EQ(boxes.shown()[0].flags, 0x10u);
  }
}

TEST_F(RequestBuildersTest, NamedCityNeedsNoCityListFile) {
  test_support::RecordedMessageBoxes boxes;
  SetProductText(layout::kUpdateCityValue, u"Rome");

  EXPECT_EQ(SentCityList(), u"'Rome'");
  // A selection that is no count is quoted before the file is looked for, so its absence goes
  // unreported.
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RequestBuildersTest, CityCountIsBounded) {
  // 4000000000 does not fit in an int32_t, so the limit has to take effect before the number
  // becomes one.
  SetProductText(layout::kUpdateCityValue, u"4000000000-1");
  folder_.WriteBytes("updc.lst", "a#b");

  const std::u16string list = SentCityList();
  // The 12 characters hold both names, one empty entry and the opening apostrophe of the fourth.
  EXPECT_EQ(list.substr(0, 12), u"'a','b','','");
  // Two apostrophes an entry.
  EXPECT_EQ(std::count(list.begin(), list.end(), u'\''), 2 * kMostCities);
}

}  // namespace
}  // namespace pelmorand
