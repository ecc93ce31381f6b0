// What lakesong-autoplay writes about a run: one function per part of the
// game, each reading what that part shows through its public queries. The
// end-to-end runs match these lines, so their words and order stay as they
// are: a report that loses a word breaks the runs that read it.
//
// The field line at a saved frame is, in this order: the heroine
// (position, movement state, hit points), the camera, the map (its enemies,
// name), the save (slot, money), her companions' count, her sword, each
// companion's position, each enemy's position, the fighting, the game menu, the page open in it,
// and what the configuration and world-map pages act on.
#pragma once

#include <string>
#include <vector>

class MapMediator;
class Player;

namespace app {

class RandomPlay;

namespace report {

// "autoplay: frame N heroine ..." with every part below; empty while the
// map holds no heroine (the title, the start-up).
std::string fieldLine(long frame);

// Each part begins with a space.
// Where the heroine is, in what movement state, her hit points, where the
// camera looks, the map's enemies and name, the play's slot and money, and
// how many companions walk with her.
std::string heroine(const MapMediator& hub, const Player& player);
// Each companion's position.
std::string companions(const MapMediator& hub);
// Each live enemy's position.
std::string enemies(const MapMediator& hub);
// The equipped sword with its plus value and how many entries of that name
// the inventory holds (" sword none" without one).
std::string sword();
// The tension the HUD shows against its maximum, the game state, and each
// skill on a button with how often it started.
std::string fighting(const Player& player);
// Whether the game menu is shown, its category and where the ring's
// selection stands (-1: in the page).
std::string menu();
// On the item page the icon of the selected entry ("empty.png": none); on
// the status page the equip button with the focus and how many lines of
// statistics it shows; nothing elsewhere or with the menu hidden.
std::string page();
// The music's volume on the audio device, the frame interval, the window
// mode, and the world-map page's state with the places it marks.
std::string settings();
// The motion picture the heroine shows, and how many notes (short notices
// over the game) are up.
std::string shown(const Player& player);

// The resident memory of the process at a frame, and where it is: SDL's
// big blocks in use and kept, the C library's heap in use and held.
std::string memoryLine(long frame);

// What a run follows from frame to frame: the music, reported when it
// changes (so that a run shows what the game started without a recording
// platform), and the maps it entered.
class FrameWatch {
 public:
  // Looks at the frame just drawn; the music line when the music changed.
  std::string afterFrame(long frame);
  long mapsEntered() const { return mapChanges; }

 private:
  std::string music;
  std::string mapName;
  long mapChanges = 0;
};

// How long random play stayed in each scene and how often it entered it,
// with the maps entered.
std::string randomPlayLine(const RandomPlay& play, long mapsEntered);

// The frames run and the state the game ended in, then the play's story
// flags (for runs that check a load).
std::vector<std::string> endLines();

}  // namespace report
}  // namespace app
