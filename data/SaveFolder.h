// Where a game root keeps its save file (every record with its
// configuration), decided once at start by this rule, checked in order:
//  1. The player's folder for the root already holds a save: it stays
//     there. Once saves have moved out of a root they never move back, so a
//     copy left in the root is never read again as if it were current.
//  2. A root the install marked (kInstalledMarker) is never written, even
//     by a user who could write it.
//  3. A root that can be written, or whose "SaveData/" can, keeps its saves
//     in its own "SaveData/". A "SaveData/" that cannot be written in a root
//     that can is still the root's: the records are then not kept (one line
//     says so), never moved silently elsewhere.
//  4. Any other root (installed read-only for every user, as a distribution
//     installs it) keeps them in the player's data folder by the XDG base
//     directory rules, one folder per game root:
//       $XDG_DATA_HOME/lakesong/NAME-HASH   ($HOME/.local/share by default)
// NAME is the root folder's own name with letters, digits, '.', '_' and '-'
// kept and every run of other bytes made one '_', without leading dots, at
// most 40 long ("game" if nothing is left), so the player can tell the
// folders apart; HASH is 16 hexadecimal
// digits of the FNV-1a hash of the root's canonical path (so two roots of
// one name never share saves, and one root finds its saves again however
// it is reached: by a relative path, a link, or as the current folder).
// Nothing of the game's own data goes into the name.
// A folder that cannot be made or written (no home, a home that cannot be
// written) keeps no records: the game plays on without them.
#pragma once

#include <functional>
#include <string>

namespace savefolder {

// The file an install writes into the game root it installs.
inline constexpr const char* kInstalledMarker = ".lakesong-installed";

// What the choice reads of the process's environment.
struct Environment {
  std::string xdgDataHome;  // $XDG_DATA_HOME, empty when unset
  std::string home;         // $HOME, or the user's home from the password database
  // Whether a folder can be written (entries made and removed).
  std::function<bool(const std::string& folder)> canWrite;
};
// The running process's environment.
Environment currentEnvironment();

// The user's data folder: $XDG_DATA_HOME when it is an absolute path (a
// relative one is ignored, as the rules say), else $HOME/.local/share;
// empty when neither is known.
std::string userDataHome(const Environment& env);

// NAME-HASH for a game root's canonical path (see above).
std::string userFolderName(const std::string& canonicalRoot);

struct Choice {
  // The folder of the save file: "SaveData" (relative to the game root)
  // or an absolute folder in the user's data folder.
  std::string folder;
  bool inUserData = false;
  // Which rule chose it, for the developer's trace.
  std::string why;
  // Set when no folder can keep the records (a root that must not be
  // written and no user data folder known): the reason, in CP932 as the
  // log writes it.
  std::string cannotKeep;
};

// The folder for the game root `canonicalRoot`, the working folder, by
// the rule above.
Choice choose(const std::string& canonicalRoot, const Environment& env);

// Makes a folder and its parents when missing. Answers why it cannot be
// made, naming it and the system's cause (CP932, as the log writes it), or
// empty.
std::string makeFolder(const std::string& folder);

// Whether makeFolder could make `folder` now, making nothing: the nearest
// folder of its path that is there can be written. Answers why not, as
// makeFolder would, or empty.
std::string checkCanMake(const std::string& folder);

// Makes the chosen folder when it is missing and checks that it can be
// written; a new user folder takes the records a root ships in
// "SaveData/SaveData" (copied, so that the player finds them; nothing is
// done when the user folder has a save already or the root has none).
// Answers why the records cannot be kept there, naming the folder and
// the system's cause (CP932, as the log writes it), or empty.
std::string prepare(const Choice& choice);

}  // namespace savefolder
