// What every record header shares: the small value types stored inside
// records, the skill-button codes, the base of records that own a resource
// of the game library, and the hooks through which records reach
// subsystems that sit above the data layer.
//
// Record headers declare each record's archive routine (`serialize`); the
// routines are defined in the family's "...Serialization.h" beside it, with
// the class versions and the other archive traits of the family's records
// (part of the stored form: a routine is never compiled without them). Those
// are the only headers that bring Boost.Serialization. Most of the game
// includes records; only the data library's archive files, gdtool and the
// tests that walk records include the routines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Coordinates.h"
#include "data/records/SkillButton.h"

// Base of the records that own a picture or sound of the game library. The
// use count is raised and lowered by the objects that show or play the
// resource; the map factory releases records whose count is 0 or less.
// It has no stored part: derived records store only their own fields.
class ReleasableData {
 public:
  virtual ~ReleasableData() = default;
  // Loads the resource once; true when it loaded now.
  virtual bool load() = 0;
  // Frees the resource; true when there was one.
  virtual bool release() = 0;
  // Directory + file name.
  virtual std::string getPath() const = 0;

  // Stamps the record with the current map generation (the map factory's
  // table); does nothing until the map factory installs its hook.
  void registerLoaded();

  int useCount = 0;

 protected:
  ReleasableData() = default;
  ReleasableData(const ReleasableData&) = default;
  ReleasableData& operator=(const ReleasableData&) = default;
};

class ImageData;
struct ItemData;
struct SwordData;
struct StarData;
struct AcceData;
class ItemPresenter;

// The links from records to the parts of the game that sit above the data
// layer (the facade's tables, the map factory, images, item presentation).
// Each is installed by its owner; an empty hook does nothing, and a lookup
// that is not installed finds nothing. The tools empty them all, so that
// files are read and written exactly as stored.
struct RecordHooks {
  // Tables.
  std::function<double(const std::string&)> getConstant;
  std::function<std::vector<std::string>()> getDefaultSkillNames;
  std::function<const ItemData*(const std::string&)> getItemData;
  std::function<const SwordData*(const std::string&)> getSwordData;
  std::function<const StarData*(const std::string&)> getStarData;
  std::function<const AcceData*(const std::string&)> getAcceData;

  // Map factory: generation stamp of a record taken into use, and the table
  // of loads started while loading runs asynchronously.
  std::function<void(ReleasableData&)> registerLoaded;
  std::function<bool()> isAsyncLoading;
  std::function<void(int handle, const std::string& path)> registerPendingLoad;
  // Switches the map factory's own asynchronous flag (a load that must
  // finish at once turns it off around itself).
  std::function<void(bool)> setAsyncLoading;

  // Pictures of an image record (the image classes own them).
  std::function<bool(ImageData&)> loadImage;
  std::function<bool(ImageData&)> releaseImage;

  // What items ask of the game (icons, windows, use); empty = nothing.
  std::shared_ptr<ItemPresenter> itemPresenter;
};

// Starts as defaultRecordHooks().
RecordHooks& recordHooks();
// The hooks whose owners exist: the facade's constants.
RecordHooks defaultRecordHooks();
