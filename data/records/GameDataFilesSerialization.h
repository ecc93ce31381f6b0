// Every record family's archive routines, for the code that walks any
// stored kind with an archive of its own (gdtool's JSON and Lua archives,
// the tests' xml round trips).
#pragma once

#include "data/records/CharaRecordsSerialization.h"
#include "data/records/GameDataFiles.h"
#include "data/records/GameInfoSerialization.h"
#include "data/records/ImageRecordsSerialization.h"
#include "data/records/ItemRecordsSerialization.h"
#include "data/records/ItemsSerialization.h"
#include "data/records/MapRecordsSerialization.h"
#include "data/records/RecordSerialization.h"
#include "data/records/SaveRecordsSerialization.h"
#include "data/records/SkillRecordsSerialization.h"
#include "data/records/SoundFontRecordsSerialization.h"
