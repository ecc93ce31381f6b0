// The archives of the map index and the map files (see GameDataFiles.h).
#include "data/records/MapRecordsSerialization.h"

#include "data/archive/Archive32.h"
#include "data/records/GameDataFiles.h"

LAKESONG_ARCHIVE_INSTANCES(AllMapData);
LAKESONG_ARCHIVE_INSTANCES(MapData);
LAKESONG_ARCHIVE_INSTANCES(MapFileData);
