// One running event script: "event/" + name + ".lua" in its own Lua
// interpreter. cause() is asked every step until it answers 1; then load()
// runs once in a scratch interpreter and the body, result, runs as a
// coroutine that is resumed step after step while none of the commands it
// queued blocks. Script functions find their event through the interpreter's
// registry (a weak reference, set by registerLuaStates).
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/Bound.h"
#include "game/world/map/EventBase.h"

struct lua_State;
class EffectImage;
class Enemy;
class EquipItem;
class EventContent;
class EventOwner;
class FontText;
class LuaState;
class Balloon;
class Mover;
class Play;
class PlayInProgress;
class TalkBalloon;
class TextContent;

class Event : public EventBase, public std::enable_shared_from_this<Event> {
 public:
  // The cluster index of an event without a script.
  static constexpr int kNoCluster = -2222;
  // What a script function writes when its interpreter has no live event.
  static constexpr const char* kMissLine = "該当するEventは存在しません。";
  // Commands queued at once, and effects filed at once: a scene queues a
  // handful before it yields and steers a few dozen effects. Past either a
  // new one is refused, with one console line for the event.
  static constexpr std::size_t kMostCommands = 256;
  static constexpr std::size_t kMostEffects = 256;
  // Swords parked for composing (a scene parks two or three) and enemies
  // summoned under numbers that are followed: past these a sword is not
  // parked, and the numbers of enemies gone are forgotten.
  static constexpr std::size_t kMostBufferedSwords = 256;
  static constexpr std::size_t kMostSummonNumbers = 256;
  // A text the event shows (a balloon's, a note's, a choice's), in bytes:
  // more than a screen holds.
  static constexpr std::size_t kLongestText = 8192;
  // The text the queued commands hold, at most (each is laid out and drawn
  // at every step while it is queued): an honest scene queues a text or
  // two at a time.
  static constexpr std::size_t kMostQueuedTextBytes = 64 * 1024;

  // An event without a script (a treasure box's): it never runs a script.
  // `plays` is the game's seat of the play in progress, which the event and
  // its script functions act on.
  explicit Event(PlayInProgress& plays);
  // Runs the script's top level; the creator then owns the event through a
  // shared pointer and calls registerLuaStates before the first update.
  Event(PlayInProgress& plays, std::weak_ptr<EventOwner> owner, std::string name, int clusterIndex);
  ~Event() override;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  virtual int getClusterIndex() const { return clusterIndex; }
  // Live enemies of the cluster on the current map; 0 without any.
  virtual int getClusterSize() const;

  // Lets the script functions find this event from its interpreter.
  void registerLuaStates(const std::shared_ptr<Event>& self);
  // One step (nothing while the game menu is open).
  void update() override;
  // The script's cause(): 1 means start.
  int cause();
  // Runs the body one step; the number it left (0 when none). A positive
  // number re-arms the event.
  virtual int resume();
  // Back to waiting for cause(), with the body from its start.
  void restart() override;

  // Queues a command; unless noWait the body waits for it. False (nothing
  // queued) when kMostCommands are queued.
  bool queue(const std::shared_ptr<EventContent>& command, bool noWait);
  // Whether one more command holding `textBytes` of text (what a text
  // command's argument holds) may be queued: asked before the command is
  // built, so that a refused one costs nothing; the bound said once.
  bool hasRoomToQueue(std::size_t textBytes = 0);
  // Files an enemy summoned under the number (checkAlive follows it); an
  // enemy not made files nothing.
  void fileSummoned(int number, const std::shared_ptr<Enemy>& enemy);
  // Files the text command under its number (C_text's texts).
  void fileText(int number, const std::shared_ptr<TextContent>& text);
  // Room for one more effect in `effects`: a finished effect, which shows
  // nothing and moves no more, makes room; false past kMostEffects.
  bool hasRoomForEffect();

  // The event whose interpreter (or coroutine) L is, while it lives; else
  // null after writing kMissLine (unless missLine is false).
  static std::shared_ptr<Event> find(lua_State* L, bool missLine = true);

  // Files the sword under the next buffer number (numbers run 0, 1, 2 and
  // stay valid for the life of the event) and takes it from the heroine's
  // items; remember makes it the compose choice. -1 for no sword, and when
  // kMostBufferedSwords are parked (the heroine keeps it). A sword the
  // script takes (remember unset) is lent, not lost: no line while the
  // script works on it; handed back, one line of what it became when the
  // script changed it (none when it comes back as it went); and its loss
  // line only if the script's run ends without handing it back.
  int bufferSword(bool remember, const std::shared_ptr<EquipItem>& sword);
  // The buffered sword, or null.
  std::shared_ptr<EquipItem> bufferedSword(int number) const;
  // The buffered sword's plain name (no compose prefix); "null" when the
  // number is not filed.
  std::string getEquipName(int number) const;
  // Composes the material into the target; nothing when either is not
  // filed or both are the same sword.
  void composeEquips(int target, int material);
  // A copy of the buffered sword joins the heroine's items and is equipped;
  // the sword stays in the buffer. Refused (false, nothing logged) while the
  // heroine already holds that sword: the buffered object itself or a copy
  // made from it, or from what it was copied from, by an earlier return.
  bool gainAndEquipBufferedSword(int number);

  // A text the script shows, cut at kLongestText (said once for the
  // event).
  std::string shownText(std::string text) { return textBound.cut(std::move(text)); }

  // The play in progress (PlayInProgress::NoPlay before a game).
  Play& play() const;

  const std::string& getScriptName() const { return name; }
  lua_State* getMainState() const { return mainState; }
  lua_State* getThread() const { return thread; }
  bool isStarted() const { return started; }
  bool isLoaded() const { return loaded; }

  std::weak_ptr<EventOwner> owner;
  std::list<std::shared_ptr<EventContent>> contents;
  std::map<int, std::weak_ptr<EventContent>> blocking;
  std::map<int, std::weak_ptr<Enemy>> summonedEnemies;
  std::map<int, std::shared_ptr<EquipItem>> swordBuffer;
  std::map<int, std::weak_ptr<TextContent>> texts;
  // The owner under which the script's grounds are filed.
  std::shared_ptr<Mover> groundOwner;
  int composeChoice = -1;

 private:
  // "event/" + name + ".lua", the script in the game's sources.
  std::string sourceName() const;
  // "GameData/" + the scrambled source name.
  std::string fileName() const;
  // The body failed: its message; what it left on the screen closes, and
  // the scene it ran ends.
  void bodyFailed(lua_State* body, bool reported);
  // Notes what the command puts on the screen that the body's own end
  // would close (a talk balloon, a choice, a system message, the dream
  // text).
  void noteShown(const EventContent& command);
  // Closes at once what the body put on the screen and has not closed: its
  // talk balloons, choices, system messages, dream text (each while it
  // still shows what this event put there), its screen texts and effects.
  void closeWhatItShows();
  // At the end of a run: the loss lines of lent swords never handed back.
  void announceSwordsKept();
  // A new coroutine on the global result, anchored in the registry.
  void makeThread();
  void runLoadPass();

  PlayInProgress& plays;
  std::unique_ptr<LuaState> interpreter;
  lua_State* mainState = nullptr;
  lua_State* thread = nullptr;
  // The registry reference that keeps the thread from the collector.
  int threadRef = -2;
  std::string name;
  // Swords lent by the heroine and not yet handed back: their buffer
  // numbers, and how the log named each when it was lent.
  std::map<int, std::wstring> lentSwords;
  int clusterIndex = kNoCluster;
  bool started = false;
  bool loaded = false;
  // The body returned or failed: it is never resumed again.
  bool bodyDone = false;
  Bound commandBound{kMostCommands, "event " + name + ": " + std::to_string(kMostCommands) +
                                        " commands are queued; new ones are not queued"};
  Bound effectBound{kMostEffects, "event " + name + ": " + std::to_string(kMostEffects) +
                                      " effects are filed; new ones are not started"};
  // The update step in which `effects` was last swept of finished ones.
  std::int64_t effectsSwept = -1;
  Bound swordBound{kMostBufferedSwords, "event " + name + ": " + std::to_string(kMostBufferedSwords) +
                                            " swords are parked; no more are parked"};
  // What the body has shown and its own end would close (noteShown).
  // Entries of what has closed since are dropped when one of the maps
  // reaches kMostShown; the game holds a few dozen balloons at most.
  static constexpr std::size_t kMostShown = 64;
  std::map<std::weak_ptr<EventOwner>, std::weak_ptr<TalkBalloon>, std::owner_less<>> talkShown;
  std::set<std::weak_ptr<Balloon>, std::owner_less<>> balloonsShown;
  std::weak_ptr<FontText> dreamShown;
  Bound queuedTextBound{kMostQueuedTextBytes, "event " + name + ": the queued commands hold " +
                                                  std::to_string(kMostQueuedTextBytes) +
                                                  " bytes of text; new texts are not queued"};
  LengthBound textBound{kLongestText, "event " + name + ": a text past " + std::to_string(kLongestText) +
                                          " bytes is cut there"};
};
