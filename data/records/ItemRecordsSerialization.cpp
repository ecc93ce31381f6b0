// The item tables' archives (see GameDataFiles.h).
#include "data/records/ItemRecordsSerialization.h"

#include "data/archive/Archive32.h"
#include "data/records/GameDataFiles.h"

LAKESONG_ARCHIVE_INSTANCES(SwordTable);
LAKESONG_ARCHIVE_INSTANCES(StarTable);
LAKESONG_ARCHIVE_INSTANCES(AcceTable);
LAKESONG_ARCHIVE_INSTANCES(EtcTable);
LAKESONG_ARCHIVE_INSTANCES(ImportantTable);
LAKESONG_ARCHIVE_INSTANCES(ConsumeTable);
