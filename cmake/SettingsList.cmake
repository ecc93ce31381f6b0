# One line per build setting: lakesong_setting(NAME TYPE DEFAULT "what it is").
# Packed archives: the key string and the fixed key operations. The game and
# qzpack must be built with the same values.
lakesong_setting(QZ_KEY_STRING string "mossbrook" "Key string of the packed archives (9 lower-case letters)")
lakesong_setting(QZ_KEY_FILL std::uint8_t 0xB5 "Archive key byte used for every position when no key string is set")
lakesong_setting(QZ_SECOND_KEY std::uint8_t 0xC6 "Every byte of the second fixed archive key")
lakesong_setting(QZ_KEY_XOR2 std::uint8_t 0x6C "Archive key: XOR constant of position 2")
lakesong_setting(QZ_KEY_XOR5 std::uint8_t 0xD3 "Archive key: XOR constant of position 5")
lakesong_setting(QZ_KEY_XOR9 std::uint8_t 0x2E "Archive key: XOR constant of position 9")
lakesong_setting(QZ_KEY_XOR10 std::uint8_t 0x91 "Archive key: XOR constant of position 10")
lakesong_setting(QZ_KEY_XOR11 std::uint8_t 0x47 "Archive key: XOR constant of position 11")
lakesong_setting(QZ_KEY_ROT7 int 3 "Archive key: left rotation (bits) of position 7")
lakesong_setting(QZ_KEY_ROT8 int 5 "Archive key: left rotation (bits) of position 8")
lakesong_setting(SCRAMBLE_ADDEND_LOWER int 11 "Addend of the lower-case letters in stored data-file names; must match the shipped data")
lakesong_setting(SCRAMBLE_ADDEND_UPPER int 5 "Addend of the upper-case letters in stored data-file names; must match the shipped data")
lakesong_setting(SCRAMBLE_ADDEND_DIGIT int 3 "Addend of the digits in stored data-file names; must match the shipped data")
