// A short notice over the game ("おかねが足りません！"): a system balloon shown
// whole at once at the screen centre that closes itself about a second after
// it is shown. The Drawer holds it as an overlay (stepped and drawn after all
// layers) until it has closed; it is never registered with the layers.
#pragma once

#include <memory>
#include <string>

#include "game/world/balloons/SystemBalloon.h"
#include "services/graphics/Drawer.h"

class NoteBalloon : public SystemBalloon, public DrawerOverlay {
 public:
  // Steps the note stays up after its text is set before it closes.
  static constexpr int kShownFrames = 60;

  static std::shared_ptr<NoteBalloon> create(const std::wstring& text);
  // A new note handed to the Drawer, which keeps it until it has closed
  // (none, an empty reference, while the Drawer shows kMostOverlays).
  static std::weak_ptr<NoteBalloon> show(const std::wstring& text);
  // The notes shown and not closed yet.
  static int openCount();
  // Starts closing every note shown after the balloon serial `since`
  // (Balloon::serial() taken when a screen opened): a screen that closes
  // takes the notes it showed along, rather than leaving them over the field.
  static void closeShownSince(int since);

  int updateState() override;

  void stepOverlay(bool drawn) override;
  bool overlayDone() const override { return isClosed(); }

 protected:
  explicit NoteBalloon(const std::wstring& text);
};
