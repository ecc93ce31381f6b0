#include "tools/gdtool/Kinds.h"

namespace gdtool {

namespace {
std::vector<Kind>& registry() {
  static std::vector<Kind> all;
  return all;
}
}  // namespace

void registerKind(Kind kind) { registry().push_back(std::move(kind)); }

const std::vector<Kind>& kinds() { return registry(); }

const Kind* findKind(const std::string& name) {
  for (const Kind& k : registry()) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

const Kind* kindForLogicalName(const std::string& logicalName) {
  for (const Kind& k : registry()) {
    if (k.logicalName.empty() || !k.build) continue;
    if (k.isPrefix ? logicalName.size() > k.logicalName.size() && logicalName.starts_with(k.logicalName)
                   : logicalName == k.logicalName) {
      return &k;
    }
  }
  return nullptr;
}

}  // namespace gdtool
