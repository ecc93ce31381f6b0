// getFlag and setFlag: the story-flag functions every script state shares
// (event, background-image and portal scripts).
#pragma once

struct lua_State;

// Sets getFlag and setFlag as globals of the state.
void registerFlagFunctions(lua_State* L);
