// Keeps account of the HTTP service's handles while a test runs: every handle opened and every
// close asked for. The linker routes the service's open and close calls through this ledger
// (see the --wrap options of exchange_tests), so the real service still does the work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelmorand::test {

class HandleLedger {
 public:
  // Forgets what was recorded so far.
  static void Clear();
  static size_t HandlesOpened();
  // The port of each connection asked for and the flags of each request, in order.
  static std::vector<uint16_t> ConnectionPorts();
  static std::vector<uint32_t> RequestFlags();
  // One line for each handle left open and each close of something that was not an open handle
  // (a second close among them); empty when every handle was closed exactly once.
  static std::vector<std::string> Faults();
};

}  // namespace pelmorand::test
