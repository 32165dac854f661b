#include "tests/support/test_registry.h"

#include "platform/posix/registry_hive.h"
#include "tests/support/scratch_folder.h"

namespace pelmorand::test {

struct TestRegistry::Place {
  ScratchFolder folder;
};

TestRegistry::TestRegistry() : place_(std::make_unique<Place>()) {
  platform::UseRegistryHive((place_->folder.path() / "registry.db").string());
}

TestRegistry::~TestRegistry() {
  platform::UseRegistryHive("");
}

}  // namespace pelmorand::test
