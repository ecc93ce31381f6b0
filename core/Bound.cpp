#include "core/Bound.h"

#include "platform/Log.h"

bool Bound::admits(std::size_t size) {
  if (size < limit_) {
    told_ = false;
    return true;
  }
  dropped();
  return false;
}

void Bound::dropped() {
  if (told_) return;
  told_ = true;
  logLine(line_);
}
