// The character table's archives (see GameDataFiles.h).
#include "data/records/CharaRecordsSerialization.h"

#include "data/archive/Archive32.h"
#include "data/records/GameDataFiles.h"

LAKESONG_ARCHIVE_INSTANCES(CharaTable);
