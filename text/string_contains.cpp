#include "text/contains_cache.h"
#include "text/string_value.h"

namespace pelmorand {
namespace {

struct ContainsCache {
  StringValue text{u""};
  StringValue upperText{u""};
  uint64_t fills = 0;
};

// Made on the first case-ignoring search and released at program exit. Like the searches that
// use it, it belongs to the GUI thread.
ContainsCache& TheContainsCache() {
  static ContainsCache cache;
  return cache;
}

}  // namespace

bool StringValue::Contains(const char16_t* text, bool matchCase) const {
  if (text == nullptr) {
    return false;
  }
  if (matchCase) {
    return Find(text, 0) >= 0;
  }
  ContainsCache& cache = TheContainsCache();
  if (cache.text.View() != View()) {
    cache.text.Assign(*this);
    cache.upperText.Assign(*this);
    cache.upperText.MakeUpper();
    ++cache.fills;
  }
  StringValue upperSearch(text);
  upperSearch.MakeUpper();
  return cache.upperText.Find(upperSearch.Buffer(), 0) >= 0;
}

namespace text {

uint64_t ContainsCacheFills() {
  return TheContainsCache().fills;
}

}  // namespace text
}  // namespace pelmorand
