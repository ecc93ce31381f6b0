// One running event script. For now what its owners and the map objects use:
// the owner, the script name and cluster, the per-step update (which runs
// nothing until the script host exists), restarting and the table of effects
// the script made.
#pragma once

#include <list>
#include <memory>
#include <string>

class EffectImage;
class EventOwner;

class Event {
 public:
  // The cluster index of an event without a script.
  static constexpr int kNoCluster = -2222;

  // An event without a script (built-in events such as a treasure box's).
  Event() = default;
  // Runs "event/" + scriptName + ".lua" for the owner.
  Event(std::weak_ptr<EventOwner> owner, std::string scriptName, int clusterIndex)
      : owner(std::move(owner)), scriptName(std::move(scriptName)), clusterIndex(clusterIndex) {}
  virtual ~Event() = default;

  virtual int getClusterIndex() const { return clusterIndex; }
  virtual void update() {}
  // One step of the script without asking cause() (an item's use): its
  // load() pass the first time, then one resumption; the integer the script
  // left, 0 until the script host exists.
  virtual int resume() { return 0; }
  // Re-arms a finished event.
  virtual void restart() { ++restarts; }
  // Enters the event's script states into the registry the script functions
  // find their event through.
  void registerLuaStates() { registered = true; }

  const std::string& getScriptName() const { return scriptName; }

  std::weak_ptr<EventOwner> owner;
  // Effects made by the script (emptied by its deleteAllEffects).
  std::list<std::weak_ptr<EffectImage>> effects;
  int restarts = 0;
  bool registered = false;

 private:
  std::string scriptName;
  int clusterIndex = kNoCluster;
};
