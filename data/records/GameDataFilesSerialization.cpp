// The archives of the two tables of plain values, constants and the
// experience table, and of the game's own facts (see GameDataFiles.h).
#include "data/archive/Archive32.h"
#include "data/records/GameDataFiles.h"
#include "data/records/GameInfoSerialization.h"
#include "data/records/RecordSerialization.h"

LAKESONG_ARCHIVE_INSTANCES(ConstTable);
LAKESONG_ARCHIVE_INSTANCES(ExpTable);
LAKESONG_ARCHIVE_INSTANCES(GameInfo);
