// The picture sets of characters, made from the image records of their
// directories.
#pragma once

#include <memory>
#include <string>

class Mover;
class Player;

// Motion images are world-space pictures that follow their character's
// facing, at depth 1.0.

// Every picture of the character's image directory becomes a motion image
// under its file name, then "stand.png" is shown; a missing directory
// does nothing. The stun stars are attached in every case.
void setupCharaImages(const std::shared_ptr<Mover>& chara);
// Every heroine motion of the PlayerImage table and its "H.png" hand
// picture; a picture the image table lacks is reported and skipped.
void setupPlayerImages(const std::shared_ptr<Player>& player);
// The picture `file` of the character's own directory as its motion image
// `key`, replacing the one there.
void addCharaImage(const std::string& key, const std::string& file, const std::shared_ptr<Mover>& chara);
// Loads an enemy's pictures through a temporary enemy of that name.
void preloadEnemyImages(const std::string& charaName);
// The same through a temporary map character (scripts preloading one).
void preloadCharaObjectImages(const std::string& charaName);

