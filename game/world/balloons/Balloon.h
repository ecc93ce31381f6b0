// Message balloons: the base with its state machine (opening, shown, closing,
// closed), its message text, key-prompt mark and confirm input, and the
// nine-slice frame every balloon draws its box with.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Numbers.h"
#include "services/graphics/Drawed.h"

class EventOwner;
class Image;
class ImageData;
class Text;

class BalloonImage;

class Balloon : public Drawed<Balloon> {
 public:
  // States of the balloon's state machine.
  enum State : int { kOpening = 0, kShown = 1, kClosing = 2, kClosed = 3 };

  Balloon();
  ~Balloon() override = default;

  // Slots 0 to 6 (draw stays abstract).
  void update() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return true; }

  // One step; 1 once the balloon has finished (confirmed, or closed).
  virtual int updateState();
  // Starts the closing animation; 1 when the balloon already is closed.
  virtual int close();
  // Places content and frame at full size.
  virtual void layout() = 0;
  // Sizes the frame for animation step n (0 collapsed .. 5 full).
  virtual void sizeForStep(int n) = 0;
  // Closing step n: the frame of step 5 - n, hidden after the last.
  virtual void closeStep(int n);
  // The shown state: 1 when the text is complete and needs no key, or the
  // key was given in an event state.
  virtual int waitForConfirm();
  virtual int openStep();

  bool isClosed() const { return state == kClosed; }
  int getState() const { return state; }

  // The key's held count is exactly 1; codes beyond the keyboard (pad or
  // unset keys) never count. Every balloon answers Enter, Backspace and
  // Escape besides the configured keys.
  static bool keyJustPressed(int code);

  // How many balloons were ever made (their layers cycle over it).
  static int serial();
  // The confirm or cancel input of this step (keys, mouse, one wheel notch):
  // what shows a revealing text at once.
  static bool confirmInputGiven();
  // A frame coordinate of animation step t (0..1) between the anchor and the
  // full-size value.
  static int animate(float full, float anchor, double t) {
    return truncToInt(static_cast<double>(full - anchor) * t + anchor);
  }

  int state = kClosed;
  std::shared_ptr<Text> text;
  std::shared_ptr<Image> mark;
  bool keepOnScreen = false;
  float x;
  float y;
  int layer = 0;
  bool markShown = false;
  bool textShown = false;
  int pendingSpeed = 0;
  int openCount = 0;
  int closeCount = 0;
  int lastResult = -1;
  int frameCount = 0;

 protected:
  // Sizes a system-style frame (alpha up to 200) for animation step n around
  // a content of w x h centred on the anchor, with a margin of 20.
  void sizeCentredFrame(BalloonImage& frame, int w, int h, int n) const;
  // The shown state of a balloon that waits for an answer (a choice, a
  // number): the base's step lays it out; once answered it starts closing
  // (without close's sound) and returns 1.
  int waitForAnswer(bool answered);

  // The serial after this balloon's own raise.
  int ownSerial;
};

// A box of nine pieces (corners, edges, centre stretched to the rectangle),
// with a tail towards a speaker when it has one.
class BalloonImage : public DrawInterface, public std::enable_shared_from_this<BalloonImage> {
 public:
  struct Corner {
    int x = 0;
    int y = 0;
  };

  // Missing pieces (any null) make a frame that draws nothing. The tail
  // colour is read from the tail-colour picture only with a tail target.
  BalloonImage(ImageData* corner, ImageData* edge, ImageData* centre, ImageData* tailColour,
               const EventOwner* tailTarget, int layer, int tlx, int tly, int blx, int bly, int trx, int try_,
               int brx, int bry);
  ~BalloonImage() override;
  BalloonImage(const BalloonImage&) = delete;
  BalloonImage& operator=(const BalloonImage&) = delete;

  // A plain frame of the system pieces, without tail, at layer 0.
  static std::shared_ptr<BalloonImage> create(int tlx, int tly, int blx, int bly, int trx, int try_, int brx,
                                              int bry);

  void draw() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return true; }
  void show() override;
  void hide() override;

  // The four corners at once.
  void setCorners(Corner tl, Corner bl, Corner tr, Corner br) {
    topLeft = tl;
    bottomLeft = bl;
    topRight = tr;
    bottomRight = br;
  }
  bool hasPieces() const { return !pieces.empty(); }

  // The tail as drawn: the middle of its root on the box's bottom edge and
  // its point. A speaker on the screen gets the point at tailTip; one off the
  // screen a short tail from the stretch of the bottom edge nearest her,
  // leaning her way (a tail to the far point would cross the screen as a
  // long, thin, jagged wedge).
  struct Tail {
    float rootX;
    float tipX, tipY;
  };
  Tail tail() const;

  // The colour of the tail's outline when the tail-colour picture is
  // missing: the balloons' dark ink.
  static constexpr int kDefaultTailRed = 64, kDefaultTailGreen = 48, kDefaultTailBlue = 40;

  std::vector<ImageData*> pieces;
  const EventOwner* tailTarget = nullptr;
  int cornerHandle = -1;
  int edgeHandle = -1;
  int centreHandle = -1;
  int layer;
  int alpha = 255;
  int blendMode = 1;
  int cornerSize = 0;
  Corner topLeft, bottomLeft, topRight, bottomRight;
  Corner tailTip;
  unsigned tailColour = 0;
};
