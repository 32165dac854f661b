/*
 * Compares both composed bodies with full literals, so a change in field order, field names or
 * separators fails here. The facts are filled in by hand, and neither the registry nor the device
 * is asked.
 */
#include "request/request_body.h"

#include <gtest/gtest.h>

#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

using test_support::Text;

// The facts of the example device: owner Al, no e-mail address, model M100, version 4.2.
RequestFacts ExampleFacts() {
  RequestFacts facts;
  facts.ownerName = u"Al";
  facts.email = u"";
  facts.model = u"M100";
  facts.version = {4, 2};
  facts.deviceGid = u"AX871lY";
  facts.appVersion = u"0.9b";
  facts.homeName = u"Paris";
  facts.screenSize = {240, 320};
  facts.workAreaSize = {240, 268};
  return facts;
}

TEST(RequestBodyTest, InitialRequestOfTheExample) {
  EXPECT_EQ(Text(ComposeInitialRequest(ExampleFacts())),
            u"did=Al&email=&jc=110&os=wincesmart4.2&model=M100&gid=AX871lY&appver=0.9b"
            u"&home=Paris&scrsize=240x320&wasize=240x268");
}

TEST(RequestBodyTest, CityUpdateRequestWithCitiesFromTheList) {
  // The list goes in right after jc, with the apostrophes and commas it already carries, and &'0'
  // closes the body.
  EXPECT_EQ(Text(ComposeCityUpdateRequest(ExampleFacts(), u"'Rome','Oslo'")),
            u"did=Al&email=&jc=111&c='Rome','Oslo'&os=wincesmart4.2&model=M100&gid=AX871lY"
            u"&appver=0.9b&home=Paris&scrsize=240x320&wasize=240x268&'0'");
}

TEST(RequestBodyTest, CityUpdateRequestWithANamedCity) {
  EXPECT_EQ(Text(ComposeCityUpdateRequest(ExampleFacts(), u"'Rome'")),
            u"did=Al&email=&jc=111&c='Rome'&os=wincesmart4.2&model=M100&gid=AX871lY"
            u"&appver=0.9b&home=Paris&scrsize=240x320&wasize=240x268&'0'");
}

TEST(RequestBodyTest, EmptyCityListLeavesTheFieldEmpty) {
  // An empty list keeps "&c=" in place, so the order of the fields does not change.
  EXPECT_EQ(Text(ComposeCityUpdateRequest(ExampleFacts(), u"")),
            u"did=Al&email=&jc=111&c=&os=wincesmart4.2&model=M100&gid=AX871lY"
            u"&appver=0.9b&home=Paris&scrsize=240x320&wasize=240x268&'0'");
}

TEST(RequestBodyTest, ValuesGoInUnescapedAndMissingOnesEmpty) {
  // deviceGid, homeName and workAreaSize stay unset and come out as empty texts and 0x0. The & in
  // the name and the = in the address pass through unchanged, and -1 shows that sizes are written
  // signed.
  RequestFacts facts;
  facts.ownerName = u"A & B";
  facts.email = u"a=b@x.example";
  facts.model = StringValue();
  facts.version = {10, 0};
  facts.appVersion = u"0.9b";
  facts.screenSize = {-1, 0};
  EXPECT_EQ(Text(ComposeInitialRequest(facts)),
            u"did=A & B&email=a=b@x.example&jc=110&os=wincesmart10.0&model=&gid=&appver=0.9b"
            u"&home=&scrsize=-1x0&wasize=0x0");
}

}  // namespace
}  // namespace pelmorand
