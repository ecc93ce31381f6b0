#include "shell/GameMain.h"

GameMain gameMain;
