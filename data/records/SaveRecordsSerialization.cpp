// The save file's archives (see GameDataFiles.h).
#include "data/records/SaveRecordsSerialization.h"

#include "data/archive/Archive32.h"
#include "data/records/GameDataFiles.h"

LAKESONG_ARCHIVE_INSTANCES(AllSaveData);
