// The heroine. Nothing of her own yet beyond the character.
#pragma once

#include "actors/Chara.h"

class Player : public Chara {};
