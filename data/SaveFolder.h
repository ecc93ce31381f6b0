// Where a game root keeps its save file (every record with its
// configuration). A root that can be written keeps it in its own
// "SaveData/" folder. One that cannot (a game installed read-only for every
// user, as a distribution installs it) keeps it in the user's data folder
// by the XDG base directory rules, one folder per game root:
//   $XDG_DATA_HOME/lakesong/NAME-HASH   ($HOME/.local/share by default)
// NAME is the root folder's own name with letters, digits, '.', '_' and '-'
// kept and every run of other bytes made one '_', without leading dots, at
// most 40 long ("game" if nothing is left), so the player can tell the
// folders apart; HASH is 16 hexadecimal
// digits of the FNV-1a hash of the root's canonical path (so two roots of
// one name never share saves, and one root finds its saves again however
// it is reached: by a relative path, a link, or as the current folder).
// Nothing of the game's own data goes into the name.
#pragma once

#include <functional>
#include <string>

namespace savefolder {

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
};

// The folder for the game root `canonicalRoot`, the working folder: its
// "SaveData" when that folder can be written, or can be made (the root
// can be written and holds nothing of that name that is a folder); else
// the game's folder in the user's data folder. Without a user data folder
// the root's own is answered, and saving there fails as it would.
Choice choose(const std::string& canonicalRoot, const Environment& env);

// A root that cannot be written may ship records in "SaveData/SaveData":
// the first time its user folder is used they are copied there, so that
// the player finds them. Nothing is done when the user folder has a save
// already or the root has none. Answers the reason of a failure, empty
// otherwise.
std::string seedFromRoot(const Choice& choice);

}  // namespace savefolder
