// What the drawing, sound and message code may ask of the running game
// without knowing it: whether it is quitting (the platform is being torn
// down), in a cut-scene, or in play. The game installs its answers; before
// that every question answers no.
#pragma once

class Lifecycle {
 public:
  Lifecycle() = default;
  Lifecycle(const Lifecycle&) = default;
  Lifecycle& operator=(const Lifecycle&) = default;
  // An installed one stops answering only once it is wholly gone, so the
  // destructors of what it owns still get its answers.
  virtual ~Lifecycle();
  virtual bool isQuitting() const { return false; }
  // An event has taken over the field.
  virtual bool isInCutscene() const { return false; }
  // The field or an event on it.
  virtual bool isInPlay() const { return false; }

  static const Lifecycle& current();
  // The installed game has been destroyed: the process is ending, and what
  // is destroyed after it (singletons holding pictures) must not reach into
  // the tables, which may already be freed. Cleared by install.
  static bool gameGone();
  // nullptr restores the answers of no game.
  static void install(const Lifecycle* game);
};
