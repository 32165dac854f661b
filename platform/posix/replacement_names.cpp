#include "platform/posix/replacement_names.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace platform::posix {
namespace {

// The program writes one replacement at a time; a few more leave room for other callers.
constexpr size_t kKeptNames = 8;

enum State : int { kFree, kFilling, kKept };

// Read by the signal handler, so a plain buffer and lock-free atomics only.
struct KeptName {
  std::atomic<int> state{kFree};
  std::atomic<int> descriptor{-1};
  char path[PATH_MAX] = {};
};

std::array<KeptName, kKeptNames> keptNames;

constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGPIPE, SIGVTALRM, SIGPROF};

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kEndingSignals) {
    sigaddset(&signals, signal);
  }
  return signals;
}

// The handler resets itself on entry, so the signal raised again ends the process as it would
// have without it once the handler returns.
void RemoveNamesAndEnd(int signal) {
  for (KeptName& kept : keptNames) {
    if (kept.state.load(std::memory_order_acquire) == kKept) {
      unlink(kept.path);
    }
  }
  raise(signal);
}

// Only a signal whose action is still the default is caught: one the program or its caller
// ignores or handles stays as it was.
void CatchEndingSignals() {
  static std::once_flag caught;
  std::call_once(caught, [] {
    for (const int signal : kEndingSignals) {
      struct sigaction current {};
      if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
        continue;
      }
      struct sigaction catching {};
      catching.sa_handler = RemoveNamesAndEnd;
      catching.sa_flags = SA_RESETHAND | SA_RESTART;
      sigfillset(&catching.sa_mask);
      sigaction(signal, &catching, nullptr);
    }
  });
}

KeptName* KeptFor(int descriptor) {
  for (KeptName& kept : keptNames) {
    if (kept.state.load(std::memory_order_acquire) == kKept &&
        kept.descriptor.load(std::memory_order_relaxed) == descriptor) {
      return &kept;
    }
  }
  return nullptr;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t signals = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &signals, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool KeepReplacementName(int descriptor, const std::string& path) {
  if (path.size() >= PATH_MAX) {
    return false;
  }
  CatchEndingSignals();
  for (KeptName& kept : keptNames) {
    int expected = kFree;
    if (kept.state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
      std::memcpy(kept.path, path.c_str(), path.size() + 1);
      kept.descriptor.store(descriptor, std::memory_order_relaxed);
      kept.state.store(kKept, std::memory_order_release);
      return true;
    }
  }
  return false;
}

std::optional<std::string> ReplacementName(int descriptor) {
  const KeptName* kept = KeptFor(descriptor);
  if (kept == nullptr) {
    return std::nullopt;
  }
  return std::string(kept->path);
}

void ForgetReplacementName(int descriptor, bool remove) {
  KeptName* kept = KeptFor(descriptor);
  if (kept == nullptr) {
    return;
  }
  if (remove) {
    unlink(kept->path);
  }
  kept->descriptor.store(-1, std::memory_order_relaxed);
  kept->state.store(kFree, std::memory_order_release);
}

}  // namespace platform::posix
