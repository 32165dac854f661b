// The two request builders of an update run: they gather the facts from the registry, the
// program's files and the platform, fill in the server address and the work-area size for
// the run, and compose the body.
#pragma once

#include <cstdint>

#include "platform/basic_types.h"
#include "request/device_identity.h"
#include "state/registry_store.h"
#include "text/string_value.h"

namespace pelmorand {

// Room of the server host and path fields, the terminator included.
inline constexpr uint32_t kServerHostRoom = 128;
inline constexpr uint32_t kServerPathRoom = 16;

// Whether each token of the server address file fitted its field. One that did not leaves its
// field empty, and an empty field may itself be an address (an empty path is the server's root),
// so the run must not hand it on as one.
struct ServerAddressFit {
  bool host = true;
  bool path = true;
};

// What the builders read and write of the update run: references to the run's own fields.
struct RequestContext {
  // Owner of the box shown when the city list file cannot be opened.
  platform::WindowHandle owner;
  RegistryStore& registry;
  const StringValue& AppVersion;
  // Written by each builder.
  AreaSize& WorkAreaSize;
  char16_t (&ServerHost)[kServerHostRoom];
  char16_t (&ServerPath)[kServerPathRoom];
  ServerAddressFit& serverAddressFit;
  // Where "adrs.cfg" and "updc.lst" lie: ProgramFolder() in a run.
  StringValue programFolder;
};

// The body of the initial request (job 110). Sets WorkAreaSize, ServerHost, ServerPath and
// serverAddressFit; a host or path token too long for its field leaves the field empty and is
// marked as not fitting, and a missing server address file leaves both fields empty.
StringValue BuildInitialRequest(const RequestContext& context);

// The body of the city update request (job 111), with the same side effects. Shows a box when
// the city list file is needed and cannot be opened, and then sends no city.
StringValue BuildCityUpdateRequest(const RequestContext& context);

// The home location name ("hlname"); empty when missing.
StringValue ReadHomeName(RegistryStore& registry);

}  // namespace pelmorand
