// The heroine. For now the character and the hand picture drawn over each of
// her motion images.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "actors/Chara.h"

class Player : public Chara {
 public:
  // The "H.png" variant of each motion image, keyed by the motion image's name.
  std::map<std::string, std::shared_ptr<Image>> handImages;
};
