// An updater kept inside its exchange for as long as a test needs it there: the server has its
// request and answers only once the test lets it go.
#pragma once

#include <chrono>
#include <future>
#include <string_view>
#include <thread>

#include "tests/end_to_end/update_answers.h"
#include "tests/end_to_end/updater_process.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {

inline ScriptedReply HeldDataReply(std::shared_future<void> release, std::string_view body) {
  ScriptedReply held = ScriptedReply().Hold(std::move(release));
  const ScriptedReply answer = DataReply(body);
  for (const ScriptedReply::Step& step : answer.Steps()) {
    held.Send(step.bytes);
  }
  return held;
}

// Until the server has a request, or every one of `updaters` has ended without sending one.
template <typename Updaters>
void WaitForTheFirstRequest(const ScriptedHttpServer& server, Updaters& updaters) {
  auto anyRunning = [&updaters] {
    for (auto& updater : updaters) {
      if (!updater->HasExited()) {
        return true;
      }
    }
    return false;
  };
  while (server.Requests().empty() && anyRunning()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace pelmorand::test
