// Map build and map change. A change is one blocking call inside an update
// step: it freezes the last picture and darkens it, builds the new map in
// nine steps while pictures and sounds load asynchronously, waits for them
// with small running figures on a black screen, and every tenth change
// releases data that older maps used.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"

class MapData;
class MapMediator;
class ReleasableData;

// One loading animation: a row of frames cut from a strip once per run.
class NowLoadingImage {
 public:
  NowLoadingImage(const std::string& path, int frames, int width, int height, int interval);
  // Draws the current frame at (x, y) and advances the animation.
  void drawAt(int x, int y);

  int frameHeight;
  int frameWidth;
  std::vector<int> frameHandles;
  int counter = 0;
  int frameInterval;
  std::size_t currentFrame = 0;
};

class MapFactory : public Singleton<MapFactory> {
 public:
  // Steps of a build; the build runs them in the order 0, 1, 3, 2, 4, ..., 8.
  // The numbers name the steps, not their turn: the backgrounds (3) are
  // built before the grounds (2), so that the ground's outside picture is
  // shown after every background layer. Each step answers the next one's
  // number, which the change keeps between frames.
  static constexpr int kBuildDone = 9;

  // The whole change; returns the new hub, live. A map the index lacks
  // changes nothing and answers null: the old map stays (without any map
  // the program stops).
  std::shared_ptr<MapMediator> changeMap(const std::string& mapName, bool skipDarkening);
  int buildMapByName(const std::string& mapName);
  int buildMap(MapData& map, int step, const std::string& mapName);
  void drawLoadingImages();
  // The heroine's animation, then those of the companions travelling along.
  void makeLoadingImages();
  void registerLoadedName(int handle, const std::string& name) { pendingLoads[name] = handle; }
  void setAsyncLoad(bool on);
  // The record's generation becomes the current one.
  void registerLoaded(ReleasableData& record) { loadGenerations[&record] = generation; }
  // Releases what no map took into use for more than ten changes (only at
  // every tenth change).
  void releaseOldData();
  // One pass over the pending loads (at most six still loading are polled);
  // finished and failed ones leave the table.
  void pollPendingLoads();
  // The record hooks of images and sounds reach the factory through these.
  static void installRecordHooks();

  std::string mapName;
  std::map<std::string, int> pendingLoads;
  bool isAsyncLoading = false;
  int buildStep = 0;
  int generation = 0;
  std::map<ReleasableData*, int> loadGenerations;
  // The hub being built: made by step 1, filled by the later steps; held
  // until the change returns it.
  std::shared_ptr<MapMediator> hub;
  // The build steps' texts, written as one line when the build ends.
  std::string consoleLine;
  std::vector<std::unique_ptr<NowLoadingImage>> loadingImages;

 private:
  friend class Singleton<MapFactory>;
  MapFactory() = default;

  void darken(int backdrop);
  // The frame clock, input and (outside the build) nothing else: what keeps
  // the window alive between refreshes.
  void keepAlive();
  // Clears, optionally draws the animations, presents; at most every 15 ms.
  void refresh(bool withAnimations);
  void buildCanvases(MapData& map);
  void buildGrounds(MapData& map);

  long long lastRefresh = 0;
  // MAP_DARKEN_FRAME, read at the first darkening.
  std::optional<int> darkenFrames;
};
