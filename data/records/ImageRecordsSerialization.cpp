// The picture tables' archives (see GameDataFiles.h).
#include "data/records/ImageRecordsSerialization.h"

#include "data/archive/Archive32.h"
#include "data/records/GameDataFiles.h"

LAKESONG_ARCHIVE_INSTANCES(ImageTable);
LAKESONG_ARCHIVE_INSTANCES(PlayerImageTable);
LAKESONG_ARCHIVE_INSTANCES(ImageTextTable);
LAKESONG_ARCHIVE_INSTANCES(FloorImageTable);
