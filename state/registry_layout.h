// Every registry key and value the updater reads or writes, in one place. Key paths are
// spelled exactly as they are handed to the registry: the product key without a leading "\",
// the owner key with one.
#pragma once

#include "platform/registry.h"

namespace pelmorand::registry_layout {

// The product's own key: settings left by the main application and the updater's state.
inline constexpr platform::RegistryRoot kProductRoot = platform::RegistryRoot::kLocalMachine;
inline constexpr char16_t kProductKey[] = u"Pelmorand";

// 32-bit: which request the next run sends (0 or absent: the initial one).
inline constexpr char16_t kUpdateTypeValue[] = u"updtype";
// String: the server's session identifier, sent back as the session cookie.
inline constexpr char16_t kSessionIdValue[] = u"TOKV";
// Strings written by the main application.
inline constexpr char16_t kEmailValue[] = u"email";
inline constexpr char16_t kModelValue[] = u"model";
inline constexpr char16_t kUpdateCityValue[] = u"updcity";
inline constexpr char16_t kHomeNameValue[] = u"hlname";

// The device's owner settings; only ever read, but opened with create-or-open.
inline constexpr platform::RegistryRoot kOwnerRoot = platform::RegistryRoot::kCurrentUser;
inline constexpr char16_t kOwnerKey[] = u"\\ControlPanel\\Owner";
// Text: the owner's name.
inline constexpr char16_t kOwnerNameValue[] = u"Name";
// Binary: the owner record, whose leading UTF-16 text stands in for an empty name.
inline constexpr char16_t kOwnerRecordValue[] = u"Owner";

}  // namespace pelmorand::registry_layout
