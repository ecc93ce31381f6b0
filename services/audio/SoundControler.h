// Music and sound effects, named by their keys in the sound tables. Effects
// sound at most once per update step per name, effects tied to a mover are
// positional, and music changes fade the old piece out over 60 steps.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/Coordinates.h"
#include "core/Singleton.h"

class BGMData;
class SolidDataFacade;
class Anchor;
struct SEData;

// Who hears the effects, and which map's music is due. The game installs
// one; without it effects are heard as unowned and no map has music.
class SoundListener {
 public:
  virtual ~SoundListener() = default;
  // Where the heroine hears from; none without a hub or a heroine.
  virtual std::optional<Coordinates> listenerPos() const = 0;
  // The live map's name; none without a hub.
  virtual std::optional<std::string> currentMapName() const = 0;
};

class Sound {
 public:
  virtual ~Sound() = default;
  virtual bool load() { return false; }

  std::string directory;
  std::string fileName;
  int handle = -1;
  double volume = 255.0;
  double masterVol = 1.0;
};

// An effect: loaded once, duplicated for every playing instance.
class SESound : public Sound {
 public:
  enum Kind : int { kLooping = 1, kOnce = 2 };

  // One playing effect; owns its duplicated handle.
  class OneSESound {
   public:
    OneSESound(int handle, std::weak_ptr<Anchor> owner, bool outlivesOwner, double masterVol, bool looping);
    ~OneSESound();
    OneSESound(const OneSESound&) = delete;
    OneSESound& operator=(const OneSESound&) = delete;

    // Volume by the distance from the owner to the player, pan by the camera.
    void updateVolume();
    // Stops the sound and deletes its handle at once.
    void release();

    int id;
    int handle;
    std::weak_ptr<Anchor> owner;
    bool outlivesOwner;
    double masterVol;
    double volumeFactor = 1.0;
    bool looping;
    bool paused = false;
    // The pause stopped it while it sounded. A sound that had already ended
    // stays at its end, so resuming it plays nothing.
    bool stoppedWhileSounding = false;

    // Volume falls to nothing at this distance from the player.
    static constexpr double kHearingDistance = 1600.0;

   private:
    inline static int nextId = 0;
  };

  explicit SESound(const SEData& record);
  bool load() override;
  // kind: kLooping or kOnce; any other kind is reported and not played.
  std::shared_ptr<OneSESound> play(int kind, bool outlivesOwner, std::weak_ptr<Anchor> owner);

  bool loaded = false;
};

// A piece of music, played from its record's own handle.
class BGMSound : public Sound {
 public:
  explicit BGMSound(BGMData& record);
  ~BGMSound() override;
  BGMSound(const BGMSound&) = delete;
  BGMSound& operator=(const BGMSound&) = delete;

  BGMData* record;
  // The record lives in the facade's tables: they stay while the music does,
  // whichever of the two singletons goes first at exit.
  std::shared_ptr<SolidDataFacade> tables;
};

class SoundControler : public Singleton<SoundControler> {
 public:
  using Instance = std::shared_ptr<SESound::OneSESound>;

  static constexpr int kFadeSteps = 60;
  static constexpr int kCleanUpInterval = 10;

  // Music.
  void playBGM(const std::string& name, bool fix);
  void changeBGM(const std::string& name);
  void stopBGM();
  // The current map's own music, unless an event fixed the music.
  void playMapBGM();
  // The current map's own music at once, not fixed.
  void restartMapBGM();
  void fadeOutBGM();
  std::string getBGMName() const;
  void setBGMVolume(int volume);
  void applyBGMVolume();
  int getBGMVolume() const;
  void preloadBGM(const std::string& name);

  // Effects. The returned handle is -1 when nothing was played.
  int playSE(const std::string& name, bool outlivesOwner, bool looping, const std::shared_ptr<Anchor>& owner);
  // "FOOT" plays the owner's footstep sound; other names as playSE.
  int playMotionSE(const std::string& name, bool outlivesOwner, bool looping,
                   const std::shared_ptr<Anchor>& owner);
  // Once, untracked by the tables; the handle is released when it ends.
  void playSEOnce(const std::string& name);
  Instance playOwnedSE(int id, const std::string& name, bool outlivesOwner, bool looping,
                       const std::shared_ptr<Anchor>& owner);
  void stopOwnedSE(const Anchor& owner, int id);
  void stopOwnedSEs(const Anchor& owner);
  void setOwnedSEVolume(const Anchor& owner, int id, double factor);
  // For a mover being destroyed: its sounds that outlive it go on unowned.
  void stopAllSEOf(const Anchor& owner);
  void stopAllSE();
  void pauseAllSE();
  void resumeAllSE();
  void preloadSE(const std::string& name);

  // Once per update step.
  void update();

  static void setListener(std::shared_ptr<SoundListener> listener);
  static const SoundListener* listener();

  // Keyed by the table key the caller used.
  std::map<std::string, std::shared_ptr<SESound>> seCache;
  std::shared_ptr<BGMSound> bgm;
  int fadeCounter = 0;
  std::list<std::string> bgmQueue;
  // Keyed by the owner's serial number, 0 when unowned.
  std::multimap<int, Instance> seInstances;
  std::map<int, std::map<int, Instance>> ownedSE;
  // While set, the map's own music does not replace the current music.
  bool bgmFixed = false;
  std::map<std::string, int> playedThisStep;
  // Sounds of playSEOnce until they end.
  std::list<std::shared_ptr<SESound>> onceSounds;

 private:
  friend class Singleton<SoundControler>;
  SoundControler() = default;

  static int serialOf(const Anchor* owner);
  // The record of a music name, "nobgm.ogg" when the name has none.
  static BGMData* findBGM(const std::string& name);
  // bgmName of the live map's record; empty without a hub or a record.
  static std::string currentMapBGMName();
  static std::string mapBGMName(const std::string& mapName);
  std::shared_ptr<SESound> findSE(const std::string& name);
  void fadeStep();
  void cleanUp();
  void setMusicVolume();

  int stepCounter = 0;
};

// A sound of the menus and screens: owned by nothing, played once.
void playScreenSE(const std::string& name);
