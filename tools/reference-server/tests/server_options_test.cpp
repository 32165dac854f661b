#include "tools/reference-server/server_options.h"

#include <gtest/gtest.h>

namespace pelmorand::reference_server {
namespace {

TEST(ServerOptions, DefaultsToAChosenPortAndTheShippedData) {
  const ParsedCommandLine parsed = ParseCommandLine({}, "/shipped");
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.port, 0);
  EXPECT_EQ(parsed.options.dataFolder, "/shipped");
  EXPECT_EQ(parsed.options.logFile, "");
  EXPECT_EQ(parsed.options.mode, ServerMode::kNormal);
}

TEST(ServerOptions, TakesEveryOption) {
  const ParsedCommandLine parsed =
      ParseCommandLine({"--port", "8080", "--data", "/d", "--log", "/l", "--mode", "redirect",
                        "--redirect-to", "other:81"},
                       "/shipped");
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.port, 8080);
  EXPECT_EQ(parsed.options.dataFolder, "/d");
  EXPECT_EQ(parsed.options.logFile, "/l");
  EXPECT_EQ(parsed.options.mode, ServerMode::kRedirect);
  EXPECT_EQ(parsed.options.redirectTarget, "other:81");
}

TEST(ServerOptions, ModesByName) {
  EXPECT_EQ(ParseCommandLine({"--mode", "401"}, "").options.mode, ServerMode::kUnauthorized);
  EXPECT_EQ(ParseCommandLine({"--mode", "500"}, "").options.mode, ServerMode::kServerError);
  EXPECT_EQ(ParseCommandLine({"--mode", "normal"}, "").options.mode, ServerMode::kNormal);
}

TEST(ServerOptions, SaysWhatIsWrong) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--port", "65536"}, "invalid value for --port: 65536"},
      {{"--port", "8o"}, "invalid value for --port: 8o"},
      {{"--port", "-1"}, "invalid value for --port: -1"},
      {{"--mode", "404"}, "invalid value for --mode: 404"},
      {{"--port"}, "--port needs a value"},
      {{"--colour", "red"}, "unknown option --colour"},
      {{"stray"}, "unexpected argument stray"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(ParseCommandLine(testCase.arguments, "").error, testCase.error);
  }
}

TEST(ServerOptions, HelpStopsTheParse) {
  const ParsedCommandLine parsed = ParseCommandLine({"--help", "--colour"}, "");
  EXPECT_TRUE(parsed.helpWanted);
  EXPECT_EQ(parsed.error, "");
}

}  // namespace
}  // namespace pelmorand::reference_server
