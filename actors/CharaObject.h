// A map character (villagers, companions' bodies, script-made characters).
// For now only the character built from its record, which the data facade
// uses to load a map character's pictures before a script needs them.
#pragma once

#include "actors/Chara.h"

class CharaObject : public Chara {
 public:
  explicit CharaObject(const CharaData& record) : Chara(record) {}
};
