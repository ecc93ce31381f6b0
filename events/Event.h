// One running event script. For now only its per-step update, which does
// nothing until the script host exists.
#pragma once

class Event {
 public:
  virtual ~Event() = default;
  virtual void update() {}
};
