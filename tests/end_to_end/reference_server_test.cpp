// The demo's path: a device updated three times by the reference server, which keeps a session
// across the runs and knows what it has already sent.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/masked_text.h"
#include "tests/end_to_end/test_device.h"
#include "tests/support/file_bytes.h"

namespace pelmorand::test {
namespace {

// Reads from the same directory the server is given as `--data`, so the expected bytes follow any
// change to the shipped files.
std::string ReadShippedData(const std::string& name) {
  return ReadBytes(std::string(PELMORAND_REFERENCE_DATA_PATH) + "/" + name);
}

// The shipped data is ASCII, so each byte becomes one UTF-16LE unit.
std::string AsUtf16(const std::string& ascii) {
  std::string wide;
  for (char byte : ascii) {
    wide += byte;
    // Appended as a char: a string literal "\0" would add nothing. "AB" becomes the bytes 41 00 42
    // 00.
    wide += '\0';
  }
  return wide;
}

// Runs the server on port 0, which lets the system pick a free one, and learns the port from the
// line the server prints. The constructor returns once that line is complete or the process has
// ended; the port stays 0 if the announcement did not come.
class ReferenceServerProcess {
 public:
  explicit ReferenceServerProcess(const std::filesystem::path& outputStem)
      : process_(PELMORAND_REFERENCE_SERVER_PATH,
                 {"--port", "0", "--data", PELMORAND_REFERENCE_DATA_PATH}, EnvironmentWith({}, {}),
                 outputStem) {
    const std::string announcement = "listening on 127.0.0.1:";
    std::string output;
    // Waiting for the newline keeps a half-written port number from being parsed.
    while ((output = process_.StandardOutputSoFar()).find('\n') == std::string::npos &&
           !process_.HasExited()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (output.rfind(announcement, 0) == 0) {
      port_ = static_cast<uint16_t>(std::stoi(output.substr(announcement.size())));
    }
  }

  uint16_t Port() const { return port_; }

 private:
  StartedProcess process_;
  uint16_t port_ = 0;
};

TEST(ReferenceServer, InitialSetThenCitiesThenNothingNew) {
  TestDevice device;
  SeedSettings(device);
  // Declared after the device, so it is destroyed before the device whose root holds its output.
  const ReferenceServerProcess server(device.Root() / "server");
  ASSERT_NE(server.Port(), 0) << "the reference server did not start";
  device.PointAtServer(server.Port(), "/update");

  const ProcessOutcome initial = device.RunUpdater();
  EXPECT_EQ(initial.exitCode, 0);
  EXPECT_EQ(initial.standardError, "");
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), AsUtf16(ReadShippedData("initial.txt")));
  const KeyValues stored = device.Values(kProductKey);
  // This value makes the next run ask for cities instead of the initial set.
  EXPECT_EQ(stored.Get("updtype"), "2");
  const std::optional<std::string> session = stored.Get("TOKV");
  // Must stop the test when it fails, because the next line dereferences the value.
  ASSERT_TRUE(session.has_value());
  EXPECT_TRUE(IsReferenceSessionIdentifier(*session)) << *session;

  const ProcessOutcome cities = device.RunUpdater();
  EXPECT_EQ(cities.exitCode, 0);
  EXPECT_EQ(cities.standardError, "");
  // City 2-1 in the settings selects the first two names of the list, and their files arrive
  // joined in list order.
  const std::string cityData =
      AsUtf16(ReadShippedData("cities/Velmora.txt") + ReadShippedData("cities/Port Serrin.txt"));
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), cityData);
  EXPECT_EQ(device.Get(kProductKey, "TOKV"), session) << "the server continued the session";

  // The same request in the same session now finds everything already sent: the type falls back to
  // "1" and the data file keeps the cities.
  const ProcessOutcome again = device.RunUpdater();
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(MaskMessageNumbers(again.standardError),
            "Pelmorand: No updates found in the server.(1007).: {n}\n");
  EXPECT_EQ(device.Get(kProductKey, "updtype"), "1");
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), cityData);
}

}  // namespace
}  // namespace pelmorand::test
