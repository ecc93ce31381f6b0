#include "map/MapMediator.h"
