# One line per build setting: lakesong_setting(NAME TYPE DEFAULT "what it is").
lakesong_setting(SCRAMBLE_ADDEND_LOWER int 11 "Addend of the lower-case letters in stored data-file names; must match the shipped data")
lakesong_setting(SCRAMBLE_ADDEND_UPPER int 5 "Addend of the upper-case letters in stored data-file names; must match the shipped data")
lakesong_setting(SCRAMBLE_ADDEND_DIGIT int 3 "Addend of the digits in stored data-file names; must match the shipped data")
