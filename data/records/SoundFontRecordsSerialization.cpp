// The music, sound-effect and font tables' archives (see GameDataFiles.h).
#include "data/records/SoundFontRecordsSerialization.h"

#include "data/archive/Archive32.h"
#include "data/records/GameDataFiles.h"

LAKESONG_ARCHIVE_INSTANCES(BGMTable);
LAKESONG_ARCHIVE_INSTANCES(SETable);
LAKESONG_ARCHIVE_INSTANCES(FontTable);
