// The current implementation. main() (or a test) installs one; game code
// reaches each part through the accessor in that part's header.
#pragma once

#include "platform/Audio.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/System.h"
#include <memory>

namespace platform {

struct Services {
  std::shared_ptr<System> system;
  std::shared_ptr<Graphics> graphics;
  std::shared_ptr<Fonts> fonts;
  std::shared_ptr<Audio> audio;
  std::shared_ptr<Input> input;
};

void install(Services s);
void uninstall();
const Services& services();

}  // namespace platform
