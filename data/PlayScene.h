// The live scene as the data layer reaches it: the map hub, the camera, the
// drawer and the map change. Kept apart from the record headers so that the
// data code needs no scene header, and the scene code no record.
#pragma once

#include <optional>
#include <string>

namespace playscene {

// Name of the map the live hub shows; empty without a hub.
std::optional<std::string> liveMapName();

// Drops every drawable.
void clearDrawer();

// Puts the live player at a position; nothing without a hub or a player.
void setPlayerPosition(double x, double y);
// The live player's position; empty without a hub or a player.
std::optional<std::pair<double, double>> livePlayerPosition();

// Camera at (0, 0), zoom 1.0, following, then set on its follow target.
void resetCamera();

}  // namespace playscene
