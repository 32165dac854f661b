// The form bodies of the two requests, composed from facts gathered beforehand. Values go in
// exactly as they are: the server reads them unescaped.
#pragma once

#include "platform/device.h"
#include "request/device_identity.h"
#include "text/string_value.h"

namespace pelmorand {

struct RequestFacts {
  StringValue ownerName;
  StringValue email;
  StringValue model;
  platform::SystemVersion version;
  StringValue deviceGid;
  StringValue appVersion;
  StringValue homeName;
  AreaSize screenSize;
  AreaSize workAreaSize;
};

// did, email, jc=110, os, model, gid, appver, home, scrsize, wasize.
StringValue ComposeInitialRequest(const RequestFacts& facts);

// As the initial request with jc=111 and the city list after it, and "&'0'" last.
StringValue ComposeCityUpdateRequest(const RequestFacts& facts, const StringValue& cityList);

}  // namespace pelmorand
