// The sandbox's rule and its limits, in one place (docs/scripting/sandbox.md
// says the same to authors).
//
// A game's scripts come with its data, from whoever made the game: they are
// untrusted. Every call the game makes into a script runs under a budget,
// and what judges a script is a count, the same on every machine: its Lua
// instructions, kHostCallCost for each host function it calls (and
// kHostHeavyCallCost for one whose work takes milliseconds), the work of
// the libraries' functions by the size the script asks of them
// (core/ScriptLibraries.h), kScriptErrorUnits for each error it catches, and
// what it allocates (kScriptUnitsPerBlock a block and one per
// kScriptBytesPerInstruction bytes); what a host function does for the game
// is the host's, never timed against the script. A call past its budget is stopped, and the interpreter whose call
// ran away with it is switched off for good. Beside the count stands a backstop in processor
// time, for what the count cannot see: an honest script stays far inside it
// on a machine ten times slower and busier than ours. Memory is held per
// interpreter, for all of the game's interpreters together and per block:
// an interpreter past its own limit is switched off, and when the pool is
// full the one holding the most (if it holds much) is switched off and
// emptied. What scripts hand the game is held where it enters (the
// bounds at the end), and what they fill where it is kept (core/Bound.h;
// sandbox.md lists every such bound).
//
// Where each is enforced: the count and the backstop in core/ScriptBudget.h,
// memory in core/ScriptMemory.h, the libraries' charges and bounds in
// core/ScriptLibraries.h, the arguments' bounds in core/ScriptArguments.h.
#pragma once

#include <cstddef>

// ---------------------------------------------------------------------------
// The count

// A script call that runs past this many Lua instructions (with the work
// charged for it) is stopped with a script error, reported like any other:
// a script that never returns must not hang the game. Far above what any
// script does in one call or step; about 40 ms of an empty loop on a slow
// machine.
inline constexpr long kScriptInstructionBudget = 10'000'000;

// One frame's scripts together (ScriptFrame): once their every-frame calls
// have spent this many instructions (with the work charged for them), the
// frame's further every-frame calls wait for the next frame.
inline constexpr long kScriptFrameBudget = 20'000'000;

// A host function costs its caller this many instructions, besides what the
// function itself charges: a loop of host calls is stopped like a loop of
// instructions.
inline constexpr long kHostCallCost = 100;

// A host function whose own work takes milliseconds costs this many more:
// writing the save file (a durable write waits for the disk), building a play
// from a record, copying a record, playing a movie (its file opened and
// read), opening the shop or the smith's screen (a still of the whole frame
// and the screen's pictures). The host's work is not timed against the
// script, but a loop of such calls is stopped like a loop of instructions:
// at most fifty to a call.
inline constexpr long kHostHeavyCallCost = 200'000;
// What a host function is handed costs by its size (HostCost in
// core/ScriptHost.h, where a function names its own rates): by default a
// unit per four bytes of its strings, as the libraries charge the bytes they
// copy...
inline constexpr long kHostUnitsPerKiB = 256;
// A text the game lays out and draws (a screen text, a balloon, a choice)
// costs this many a KiB instead: measured, laying out a KiB of text takes
// about as long as this many instructions.
inline constexpr long kHostUnitsPerKiBShown = 8192;
// ...and eight a table entry, as a library function's element.
inline constexpr long kHostUnitsPerEntry = 8;
// An effect a script starts is made with its pictures at every call.
inline constexpr long kHostUnitsPerEffect = 2000;
// A point of a ground a script lays (addGround2) costs this many: a line is
// built for it, with its strip of pictures.
inline constexpr long kHostUnitsPerGroundPoint = 1000;
// Starting a piece of music (playBGM, mapBGM) stops the one playing and
// starts the platform's stream of the new one from its beginning.
inline constexpr long kHostUnitsPerMusicStart = 2000;
// Preloading a character's pictures (loadGlue, loadChara) makes a character
// and an image of each picture: this many for the character and this many
// a picture.
inline constexpr long kHostUnitsPerCharaPreload = 20'000;
inline constexpr long kHostUnitsPerPicture = 2'000;
// Writing the save file costs besides one per this many bytes written (the
// file holds every record, up to the bounds of each).
inline constexpr long kHostBytesWrittenPerUnit = 64;

// What a script allocates costs an instruction per this many bytes: a loop
// that builds big strings does far more work per instruction than the count
// sees.
inline constexpr std::size_t kScriptBytesPerInstruction = 16;
// ...and each new block it makes this many besides: a string, a table or a
// closure costs far more than its bytes (a number written out as text, the
// string interned, the collector's later sweep).
inline constexpr long kScriptUnitsPerBlock = 16;

// An error a script catches (pcall, xpcall, a resume that fails) costs this
// many: its message is built and the stack unwound, the time of hundreds of
// instructions, and a loop of failing calls is stopped like any other.
inline constexpr long kScriptErrorUnits = 1000;

// ---------------------------------------------------------------------------
// The backstop in time

// The sanitizer build runs the game's own code (the allocator, the charged
// library functions, the host functions) several times slower, unoptimized
// and checked: its time limits are scaled alike. The build says so to every
// file (its test files are not instrumented themselves, and must see the
// same figures as the game under them); a fuzzing build says so through the
// compiler.
#if defined(LAKESONG_SANITIZED) || defined(__SANITIZE_ADDRESS__)
inline constexpr long kScriptTimeScale = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr long kScriptTimeScale = 4;
#else
inline constexpr long kScriptTimeScale = 1;
#endif
#else
inline constexpr long kScriptTimeScale = 1;
#endif

// The game thread's processor time spent in one call's script work, looked
// at by a watcher thread every kScriptWatchTickMs. The host's own work
// inside a call (a host function: building items or a map, decoding
// pictures) is not timed, and processor time is not a busy machine's queue.
inline constexpr long kScriptCallTimeMs = 2000 * kScriptTimeScale;
inline constexpr long kScriptWatchTickMs = 5;
// The same backstop for one frame's every-frame calls together.
inline constexpr long kScriptFrameTimeMs = kScriptCallTimeMs;

// ---------------------------------------------------------------------------
// The frames' share

// A call under the backstop may still take most of it at every call: ten
// events whose calls each spend 1.9 s (the frame's backstop defers the
// rest) keep every frame near four seconds, and ten of 85 ms keep it near
// one, for ever. So the watcher adds up the script time it sees to the
// interpreter running, over a window of frames: at least
// kScriptShareWindowMs of the clock and kScriptShareFrames frames. When the
// window closes, an interpreter whose calls took more than kScriptShareLineMs
// a frame in it is switched off; and while the game's scripts together took
// more than that a frame, those that took the most are switched off, the
// most first, until the rest stay under it. Each with one line. A single
// call under half the backstop (an honest script's big table built once)
// shares its window with the frames of a second, and an honest game's
// scripts stay far under the line on a machine ten times slower (the
// end-to-end runs hold the demo to a tenth of it).
inline constexpr long kScriptShareLineMs = kScriptCallTimeMs / 10;
inline constexpr long kScriptShareWindowMs = kScriptCallTimeMs / 2;
inline constexpr int kScriptShareFrames = 2;

// ---------------------------------------------------------------------------
// Memory

// What one interpreter may allocate; an allocation past it fails as Lua's
// "not enough memory" (a string that doubles itself in a loop would
// otherwise take the machine's memory before the budget stops it).
inline constexpr std::size_t kScriptMemoryLimit = std::size_t{64} << 20;
// What all of the game's interpreters together may allocate: however many
// interpreters scripts start, they share it.
inline constexpr std::size_t kScriptPoolLimit = std::size_t{256} << 20;
// The largest single block a script may make (a string, a table's array or
// hash part): one instruction that makes and fills it must not take the
// frame by itself, yet a big lookup table fits: an array of 1,048,576
// entries (numbers, strings or tables alike, 16 bytes each), a table of
// 262,144 other keys (its hash part doubles to 2^18 nodes of 40 bytes), a
// string of 16 MiB (table.concat's result, say).
inline constexpr std::size_t kScriptLargestBlock = std::size_t{16} << 20;
// The room past these limits while a host function runs: its own pushes
// must not fail, for the error would jump over its C++ objects.
inline constexpr std::size_t kHostMemoryHeadroom = std::size_t{1} << 20;

// ---------------------------------------------------------------------------
// Bounds

// A pattern recurses once per quantifier and capture: at most this deep, so
// that a long pattern cannot overflow the C stack.
inline constexpr int kScriptPatternDepth = 200;
// What print writes of one call, at most.
inline constexpr std::size_t kScriptPrintBytes = 4096;
// What a script's prints (print, printVar, printString) write in one
// outermost call, at most: a loop of prints cannot flood the console.
inline constexpr std::size_t kScriptOutputBytesPerCall = 16384;

// Positions, sizes and scales a script hands the game (a point on the screen
// or the map, an offset, a velocity, a zoom) are held to ranges far past any
// map, screen and zoom, whose sums and products stay well inside the int's
// range: 2^22 pixels, thousands of screens in each direction...
inline constexpr double kScriptMeasureLimit = 4'194'304.0;
// ...and a zoom or a scale 64 times at most, either way up.
inline constexpr double kScriptFactorLimit = 64.0;
// A name a script hands the game (of a picture, a sound, a character, an
// item, a script): no record's name comes near.
inline constexpr std::size_t kLongestScriptName = 255;
