// The animated picture of the game: an image record's frames played by the
// update-step clock, drawn plain, stretched or rotated in world space or in
// screen pixels, mirrored by the facing of the body it belongs to. A map
// background may carry a small script that switches it by story flags.
//
// The record types stay out of this header, so that code drawing images
// does not pull in the serialization headers; the constructors from records
// live in ImageFromRecord.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Coordinates.h"
#include "services/graphics/Drawed.h"

class ImageData;
class Anchor;
class LuaState;
struct BgImageData;

class Image : public Drawed<Image> {
 public:
  // One frame: shown for drawFrame + 1 update steps, seName played when it begins.
  struct Frame {
    int drawFrame = 0;
    std::string seName;
    int handle = -1;
  };

  // An image of a record; `record` is never null. The image holds one use of it.
  Image(ImageData& record, bool screenSpace, bool followOwnerFacing, const std::shared_ptr<Anchor>& owner,
        double depth);
  // A background placement of a map. `record` is the image record found for
  // the placement's directory and name, or null when there is none: the image
  // is then 100 x 100 without frames and never draws.
  Image(const BgImageData& placement, ImageData* record, const std::shared_ptr<Anchor>& owner);
  ~Image() override;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Slots 0 to 6.
  void draw() override { drawImage(); }
  void update() override;
  double getDepth() const override { return depth; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return screenSpace; }
  void show() override;
  void hide() override;
  // Slots 7 to 12.
  virtual void restart();
  virtual void showFrame(int n);
  virtual void setFrame(int n);
  virtual void showFromLoopStart();
  virtual void jumpToLoopStart();
  virtual void rewind();

  // Draws the current frame; true when something was drawn.
  virtual bool drawImage();
  // One step of the animation clock.
  void stepFrame();
  // Continues from frame n without restarting its time.
  void jumpToFrame(int n);
  void updateScreenPosition();
  bool isDrawnLeft() const;
  // The background script's verdict; true without a script; its last one
  // while the frame's scripts have spent its budget.
  bool isOn();
  int getGraphHandle() const;
  // Frames of the animation (a mixed image counts its composed frames).
  virtual int getFrameCount() const { return static_cast<int>(frames.size()); }
  bool hasScript() const { return script != nullptr; }

 protected:
  // Hold frame n (setFrame) or continue from the loop start (jumpToLoopStart)
  // of whichever frame list the image plays.
  void holdFrame(int n);
  void continueFromLoopStart();
  // The frame list played: point at entry i; the sound name of the entry
  // shown now.
  virtual void selectFrame(std::size_t i) { current = i; }
  virtual const std::string& currentFrameSound() const { return frames[current].seName; }

 public:
  // How and where it is drawn: what the image's users set as they go.
  // World position (or screen position in screen space, and after
  // updateScreenPosition); opacity 0-255; rotation in degrees; scale;
  // facing; animation paused; drawn at all.
  double x = 0.0;
  double y = 0.0;
  float screenX = 0.0f;
  float screenY = 0.0f;
  int alpha = 255;
  double rot = 0.0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  bool facingLeft = false;
  bool paused = false;
  bool visible = true;

  // The record's name and picture, as the image was made.
  ImageData* getRecord() const { return record; }
  const std::string& getName() const { return name; }
  const std::vector<Frame>& getFrames() const { return frames; }
  int getWidth() const { return width; }
  int getHeight() const { return height; }
  // The body size the record gives; the drawing offset from the position
  // (mirrored by the facing); the centre it rotates and scales about.
  Point<int> getBody() const { return {xBody, yBody}; }
  Point<int> getImageBias() const { return {xImageBias, yImageBias}; }
  Point<int> getCentre() const { return {centreX, centreY}; }
  const std::weak_ptr<Anchor>& getOwner() const { return owner; }
  bool followsOwnerFacing() const { return followOwnerFacing; }
  const std::string& getScriptPath() const { return scriptPath; }
  bool isTransparent() const { return transparent; }
  int getBlendMode() const { return blendMode; }
  // The colour multiplied into the picture (255 each: as it is).
  struct Tint {
    int red = 255, green = 255, blue = 255;
  };
  Tint getTint() const { return {red, green, blue}; }
  // The frame shown now: its index in the frame list, its number as the
  // record counts frames, and the update step it began on (0: not started).
  std::size_t getCurrentIndex() const { return current; }
  int getFrameIndex() const { return frameIndex; }
  double getLastChange() const { return lastChange; }
  // The animation stands on its frame (held), or has played its last frame
  // without looping (finished).
  bool isHeld() const { return held; }
  bool isFinished() const { return finished; }

  // The look set as a whole: layer, tint, the drawing offset, the draw area
  // in screen pixels (x1, y1, x2, y2 inclusive), blend mode, looping, a turn
  // (rotated images drawn mirrored by the facing), and a held animation (the
  // clock does not move it on).
  void setLayer(int layer_) { layer = layer_; }
  void setTint(int red_, int green_, int blue_) {
    red = red_;
    green = green_;
    blue = blue_;
  }
  void setImageBias(int x_, int y_) {
    xImageBias = x_;
    yImageBias = y_;
  }
  void setClip(int x1, int y1, int x2, int y2) {
    clipX1 = x1;
    clipY1 = y1;
    clipX2 = x2;
    clipY2 = y2;
  }
  void setBlendMode(int mode) { blendMode = mode; }
  void setLoop(bool on) { loop = on; }
  void setTurn(bool on) { turn = on; }
  void setHeld(bool on) { held = on; }
  // On: the animation moves on by one frame at every step, whatever each
  // frame's own time (an effect a skill starts untimed).
  void setFramePerStep(bool on) { framePerStep = on; }

 protected:
  // Tests arrange frames and the clock's state through it
  // (tests/support/ImageInside.h).
  friend struct ImageTestAccess;

  ImageData* record = nullptr;
  std::string name;
  std::vector<Frame> frames;
  int width = 0;
  int height = 0;
  int xBody = 0;
  int yBody = 0;
  int xImageBias = 0;
  int yImageBias = 0;
  int layer = 0;
  int loopStartNum = 0;
  bool screenSpace = false;
  std::weak_ptr<Anchor> owner;
  int totalNum = 0;
  bool followOwnerFacing = false;
  int balloonX = 0;
  int balloonY = 0;
  bool balloonPositionActive = false;
  std::string scriptPath;
  // Index into frames of the frame shown now.
  std::size_t current = 0;
  int frameIndex = 0;
  // updateStepCount when the current frame began; 0: not started.
  double lastChange = 0.0;
  bool atLastFrame = false;
  double depth = 1.0;
  int centreX = 0;
  int centreY = 0;
  bool held = false;
  bool framePerStep = false;
  int blendMode = 1;
  int clipX1 = 0;
  int clipY1 = 0;
  int clipX2 = 1280;
  int clipY2 = 720;
  bool transparent = true;
  bool loop = true;
  bool turn = false;
  int red = 255;
  int green = 255;
  int blue = 255;
  bool finished = false;

 protected:
  // A drawing position: without smooth drawing, positions are whole pixels,
  // truncated toward zero.
  static float place(double v, bool smooth);
  // Plays a frame's sound through the sound controller with the owner.
  void playFrameSound(const std::string& seName);
  bool clipIsWholeScreen() const { return clipX1 <= 0 && clipY1 <= 0 && clipX2 >= 1280 && clipY2 >= 720; }
  // Tint, draw area and sampling of the image; blend mode and parameter given.
  void setDrawState(int mode, int param) const;
  void resetDrawState() const;
  // Where a world-space image's zoom comes from; 1 for screen space.
  double zoom() const;
  // The game is being played and the background script says off.
  bool hiddenByScript();

 private:
  void takeRecord(ImageData& r);
  void setUpScript(const std::string& scriptName);
  void dropScript();
  void drawPlain(bool mirrored, double s);
  void drawScaled(bool mirrored, double s, double z);
  void drawRotated(double s, double z);

  std::unique_ptr<LuaState> script;
  // The script's last verdict, kept while the frame's scripts have spent
  // its budget.
  bool lastOn = true;
  // The image raised the record's use count (and gives it back when it goes).
  bool holdsUse = false;
};

// Builds the image of a record: a MixedImage for a mixed record, else an Image.
std::shared_ptr<Image> makeImage(ImageData& record, bool screenSpace, bool followOwnerFacing,
                                 const std::shared_ptr<Anchor>& owner, double depth);

// What the images ask of the game above them. Empty hooks answer "no game is
// being played".
struct ImageHooks {
  // Playing data exists (a game is being played).
  std::function<bool()> gamePlaying;
};
ImageHooks& imageHooks();

// Installs the loading and release of image records' pictures in the record
// hooks. Idempotent; the image constructors call it too.
void installImageRecordHooks();
// The map factory is loading asynchronously (sizes read as not positive
// until the pictures arrive).
bool imageLoadsAsync();
