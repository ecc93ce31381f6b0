# One line per build setting: lakesong_setting(NAME TYPE DEFAULT "what it is").
