#include "tests/support/test_registry.h"

#include "platform/registry.h"
#include "state/registry_layout.h"

namespace pelmorand::test {
namespace {

void DeleteProgramKeys() {
  platform::RegistryDeleteTree(registry_layout::kProductRoot, registry_layout::kProductKey);
  platform::RegistryDeleteTree(registry_layout::kOwnerRoot, registry_layout::kOwnerKey);
}

}  // namespace

struct TestRegistry::Place {};

TestRegistry::TestRegistry() {
  DeleteProgramKeys();
}

TestRegistry::~TestRegistry() {
  DeleteProgramKeys();
}

}  // namespace pelmorand::test
