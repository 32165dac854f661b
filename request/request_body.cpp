#include "request/request_body.h"

#include <cstdint>
#include <string>

namespace pelmorand {
namespace {

// Room for the field names, the job fields and the numbers, with some to spare.
constexpr uint64_t kRoomBesideTheTexts = 256;

const char16_t* TextOrEmpty(const StringValue& text) {
  return text.Buffer() != nullptr ? text.Buffer() : u"";
}

StringValue Formatted(const char16_t* format, int32_t first, int32_t second) {
  StringValue text;
  text.Format(format, {first, second});
  return text;
}

// The fields both kinds share, the job code and city list (when any) in their place.
StringValue Compose(const RequestFacts& facts, const char16_t* jobFields,
                    const StringValue& cityList) {
  StringValue body;
  // Taken once: grown piece by piece, a body with a long city list would move to a new block of
  // its whole length for every piece appended after the list.
  const uint64_t room = uint64_t{facts.ownerName.Length()} + facts.email.Length() +
                        cityList.Length() + facts.model.Length() + facts.deviceGid.Length() +
                        facts.appVersion.Length() + facts.homeName.Length() +
                        std::char_traits<char16_t>::length(jobFields) + kRoomBesideTheTexts;
  if (room <= UINT32_MAX) {
    body.Reserve(static_cast<uint32_t>(room));
  }
  body.Assign(u"did=");
  body.Append(TextOrEmpty(facts.ownerName));
  body.Append(u"&email=");
  body.Append(TextOrEmpty(facts.email));
  body.Append(jobFields);
  body.Append(TextOrEmpty(cityList));
  body.Append(u"&os=wincesmart");
  // The version is sent as signed numbers, as it always was.
  body.Append(TextOrEmpty(Formatted(u"%d.%d", static_cast<int32_t>(facts.version.major),
                                    static_cast<int32_t>(facts.version.minor))));
  body.Append(u"&model=");
  body.Append(TextOrEmpty(facts.model));
  body.Append(u"&gid=");
  body.Append(TextOrEmpty(facts.deviceGid));
  body.Append(u"&appver=");
  body.Append(TextOrEmpty(facts.appVersion));
  body.Append(u"&home=");
  body.Append(TextOrEmpty(facts.homeName));
  body.Append(u"&scrsize=");
  body.Append(TextOrEmpty(Formatted(u"%dx%d", facts.screenSize.width, facts.screenSize.height)));
  body.Append(u"&wasize=");
  body.Append(
      TextOrEmpty(Formatted(u"%dx%d", facts.workAreaSize.width, facts.workAreaSize.height)));
  return body;
}

}  // namespace

StringValue ComposeInitialRequest(const RequestFacts& facts) {
  return Compose(facts, u"&jc=110", StringValue(u""));
}

StringValue ComposeCityUpdateRequest(const RequestFacts& facts, const StringValue& cityList) {
  StringValue body = Compose(facts, u"&jc=111&c=", cityList);
  body.Append(u"&'0'");
  return body;
}

}  // namespace pelmorand
