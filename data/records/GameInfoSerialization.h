// The archive routine of the game's own facts (GameInfo, GameDataFiles.h).
#pragma once

#include "data/records/GameDataFiles.h"
#include "data/records/RecordSerialization.h"

template <class Ar>
void GameInfo::serialize(Ar& ar, const unsigned int) {
  ar& boost::serialization::make_nvp("title", title);
}
