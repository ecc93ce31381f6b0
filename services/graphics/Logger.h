// The on-screen message log: short lines (items gained or lost, skills
// learned) in a translucent box at the lower left. A new line slides up from
// the bottom edge, pushing the older ones up; lines fade out between 400 and
// 600 drawn frames of age. Drawn in the field and event states only, and only
// while the configuration's message-log switch is on.
//
// Scripts may add lines every frame without end: at most kMostPending lines
// wait their turn (the oldest waiting line gives way to a new one, with one
// console line), and a line that has scrolled above the box, which is never
// seen again, is let go.
#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>

#include "core/Bound.h"
#include "core/Singleton.h"
#include "services/graphics/Drawed.h"

class FontText;

class Logger : public Drawed<Logger>, public Singleton<Logger> {
 public:
  // One line of the log; its text is drawn by the log, never registered.
  struct Log {
    Log(const std::wstring& text, int colour);
    std::shared_ptr<FontText> text;
    int age = 0;
    int colour = 0;
  };

  static constexpr int kFadeStart = 400;
  static constexpr int kFadeEnd = 600;
  static constexpr int kMargin = 6;
  static constexpr int kRows = 5;
  // Lines waiting to slide in: at 20 frames a line, more than a minute of
  // them.
  static constexpr std::size_t kMostPending = 200;

  void addLine(const std::wstring& text, int colour);
  void clear();
  // Lets the save data clear the log when play starts from a slot or the
  // log is switched on or off.
  static void installSaveDataHook();

  // All the work: slides, ages, fades and draws the lines.
  void draw() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 800; }
  bool isScreenSpace() const override { return true; }

  const std::list<std::shared_ptr<Log>>& getPending() const { return pending; }
  const std::list<std::shared_ptr<Log>>& getShown() const { return shown; }

 private:
  friend class Singleton<Logger>;
  Logger() = default;

  struct Box {
    int logFrame;
    int top;
    int bottom;
    int right;
  };

  std::list<std::shared_ptr<Log>> pending;
  std::list<std::shared_ptr<Log>> shown;
  Bound pendingBound{kMostPending, "message log: " + std::to_string(kMostPending) +
                                       " lines are waiting; the oldest waiting lines give way to new ones"};
  // Measured on the first drawn frame.
  std::optional<Box> box;
};
