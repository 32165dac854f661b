/*
 * Turns the settings, files and device values of one update run into the text of a request. Each
 * builder calls GatherFacts and then GatherRemainingFacts and passes the filled facts to its
 * composer; the city update reads its city list between the two. The first stage also writes the
 * work area, the server address and its fit flags back through the references in the context.
 */
#include "request/request_builders.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "messages/messages.h"
#include "platform/files.h"
#include "request/city_list.h"
#include "request/request_body.h"
#include "state/program_files.h"
#include "state/registry_layout.h"
#include "state/token_reader.h"

namespace pelmorand {
namespace {

namespace layout = registry_layout;

constexpr char16_t kServerAddressDelimiter = u'*';
constexpr char16_t kCityDelimiter = u'#';

// A token that does not fit is left out whole: cut, it would name another server. False then.
template <uint32_t kRoom>
bool CopyIntoField(const StringValue& token, char16_t (&field)[kRoom]) {
  // The nulls wipe the old text and also supply the terminator, since at most kRoom - 1 units are
  // copied: a room of 16 takes 15 units and refuses 16.
  std::fill(std::begin(field), std::end(field), u'\0');
  if (token.Length() >= kRoom) {
    return false;
  }
  std::copy(token.View().begin(), token.View().end(), field);
  return true;
}

void ReadServerAddress(const RequestContext& context) {
  // Cleared before the file is opened, so the early return cannot leave a previous address behind.
  std::fill(std::begin(context.ServerHost), std::end(context.ServerHost), u'\0');
  std::fill(std::begin(context.ServerPath), std::end(context.ServerPath), u'\0');
  context.serverAddressFit = {};
  const platform::FileHandle file = OpenProgramFileIn(context.programFolder, kServerAddressFile);
  if (file == platform::kInvalidFileHandle) {
    return;
  }
  // Both tokens come from one handle, so the host has to be read first; a host that does not fit
  // is still consumed, and the path after it is read as usual.
  context.serverAddressFit.host =
      CopyIntoField(ReadToken(file, kServerAddressDelimiter), context.ServerHost);
  context.serverAddressFit.path =
      CopyIntoField(ReadToken(file, kServerAddressDelimiter), context.ServerPath);
  platform::CloseFile(file);
}

StringValue ReadProductText(RegistryStore& registry, const char16_t* name) {
  return registry.ReadString(layout::kProductRoot, layout::kProductKey, name);
}

StringValue ReadCityList(const RequestContext& context) {
  const StringValue selection = ReadProductText(context.registry, layout::kUpdateCityValue);
  const std::optional<int32_t> count = CityCount(selection);
  if (!count) {
    return QuoteCitySelection(selection);
  }
  // Opened even for a count of 0, so a missing file brings up the box although no name would be
  // read.
  const platform::FileHandle file = OpenProgramFileIn(context.programFolder, kCityListFile);
  if (file == platform::kInvalidFileHandle) {
    ShowCityListFailure(context.owner);
    return StringValue(u"");
  }
  std::vector<StringValue> names;
  // Tokens past the end of the file come back empty and keep their place: a count of 5 with three
  // names ends in two empty entries.
  for (int32_t i = 0; i < *count; ++i) {
    names.push_back(ReadToken(file, kCityDelimiter));
  }
  platform::CloseFile(file);
  return JoinCityNames(names);
}

// Everything but the city list, in the order the facts have always been gathered.
RequestFacts GatherFacts(const RequestContext& context) {
  RequestFacts facts;
  context.WorkAreaSize = QueryWorkAreaSize();
  facts.workAreaSize = context.WorkAreaSize;
  facts.ownerName = ReadOwnerName();
  ReadServerAddress(context);
  facts.email = ReadProductText(context.registry, layout::kEmailValue);
  facts.model = ReadProductText(context.registry, layout::kModelValue);
  return facts;
}

void GatherRemainingFacts(const RequestContext& context, RequestFacts& facts) {
  facts.version = QueryVersion();
  // Uses the owner name without the fallback that ReadOwnerName has, so did and gid can rest on
  // different names.
  facts.deviceGid = MakeDeviceGid();
  facts.appVersion = context.AppVersion;
  facts.homeName = ReadHomeName(context.registry);
  facts.screenSize = QueryScreenSize();
}

}  // namespace

StringValue BuildInitialRequest(const RequestContext& context) {
  RequestFacts facts = GatherFacts(context);
  GatherRemainingFacts(context, facts);
  return ComposeInitialRequest(facts);
}

StringValue BuildCityUpdateRequest(const RequestContext& context) {
  RequestFacts facts = GatherFacts(context);
  const StringValue cityList = ReadCityList(context);
  GatherRemainingFacts(context, facts);
  return ComposeCityUpdateRequest(facts, cityList);
}

StringValue ReadHomeName(RegistryStore& registry) {
  return ReadProductText(registry, layout::kHomeNameValue);
}

}  // namespace pelmorand
