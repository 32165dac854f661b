// The settings the main application leaves for the updater, and the bodies they make.
#pragma once

#include <string>
#include <vector>

#include "tests/end_to_end/test_device.h"

namespace pelmorand::test {

// Owner "Alex Morgan", e-mail, model and home; "updcity" asking for the first two cities of a
// city list of three; then `more` (a test's own values, which may replace those), all in one
// run of the registry tool.
inline void SeedSettings(TestDevice& device, const std::vector<TestDevice::Setting>& more = {}) {
  std::vector<TestDevice::Setting> settings = {{kOwnerKey, "Name", "Alex Morgan"},
                                               {kProductKey, "email", "alex@example.org"},
                                               {kProductKey, "model", "Demo Phone"},
                                               {kProductKey, "hlname", "Lunebourg"},
                                               {kProductKey, "updcity", "2-1"}};
  settings.insert(settings.end(), more.begin(), more.end());
  device.Set(settings);
  device.WriteProgramFile("updc.lst", "Velmora#Port Serrin#Kaldavik#");
}

// The fields after the job, with the system version and the device identifier masked as
// MaskMachineFields masks them; the screen and work area are those the test device reports.
inline std::string DeviceFields() {
  return "&os=wincesmart{version}&model=Demo Phone&gid={gid}&appver=0.9b&home=Lunebourg" +
         ScreenFields();
}

inline std::string InitialBody() {
  return "did=Alex Morgan&email=alex@example.org&jc=110" + DeviceFields();
}

inline std::string CityUpdateBody(const std::string& cityList = "'Velmora','Port Serrin'") {
  return "did=Alex Morgan&email=alex@example.org&jc=111&c=" + cityList + DeviceFields() + "&'0'";
}

}  // namespace pelmorand::test
