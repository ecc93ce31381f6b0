// A platform that draws, plays and shows nothing: it logs every call with its
// arguments and answers from values the test sets. Unit tests of the game
// shell check what was drawn and played through it, without pixels.
//
// Handles follow the real rules: kNone, deleted handles and handles still
// loading are ignored (the call is logged with `ignored` set and queries
// answer neutral values). Handle numbers are never handed out twice.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/System.h"

namespace platform::recording {

struct Call {
  std::string name;               // the interface function, e.g. "drawRect"
  std::vector<std::string> args;  // each argument as text (strings as given, CP932)
  bool ignored = false;           // a handle argument was kNone, deleted or loading
  // "name(a,b,c)"
  std::string text() const;
};

class RecordingPlatform : public System, public Graphics, public Fonts, public Audio, public Input {
 public:
  RecordingPlatform();

  // ---- The log.
  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // Off, calls are answered as ever but not kept: a test that loops a call
  // hundreds of thousands of times measures the game, not this log.
  void keepCalls(bool keep) { keepCalls_ = keep; }
  std::vector<Call> callsNamed(const std::string& name) const;
  int count(const std::string& name) const;
  // The last call of that name; nullptr when there is none.
  const Call* last(const std::string& name) const;
  // Every call's text() in order, for comparing whole sequences.
  std::vector<std::string> texts() const;

  // ---- Answers.
  // Keyboard (DirectInput codes), pad bits, mouse.
  void setKey(int code, bool down);
  void releaseAllKeys() { keys_.fill(0); }
  void setPad(std::uint32_t bits) { pad_ = bits; }
  void setMousePosition(int x, int y) { mouseX_ = x, mouseY_ = y; }
  void setMouseButtons(int bits) { mouseButtons_ = bits; }
  void addWheel(int notches) { wheel_ += notches; }
  // Clock: millis() starts at 0 and each waitFrame() advances it by one
  // sixtieth of a second (16 or 17 ms, exact over 60 frames).
  void setMillis(std::int64_t ms);
  void advanceMillis(std::int64_t ms) { setMillis(millisNow_ + ms); }
  int framesWaited() const { return framesWaited_; }
  // Pictures: loads of a path give this size (default 32 x 32).
  void setPictureSize(const std::string& path, int w, int h) { pictureSizes_[path] = {w, h}; }
  void setDefaultPictureSize(int w, int h) { defaultPictureSize_ = {w, h}; }
  // Pixels of memory pictures (default 0, 0, 0, 0 inside the picture).
  void setPixel(Handle memoryPicture, int x, int y, int r, int g, int b, int a);
  // Loads of this path (picture, sound, font file or movie) fail.
  void failPath(const std::string& path) { failing_.insert(path); }
  // Sounds: play() starts a sound, stop() stops it in place and this ends it
  // (false) as if it had played to its end, or starts it (true). A play not
  // from the top resumes a stopped sound, leaves an ended one at its end and
  // starts one never played, as the SDL implementation does.
  void setPlaying(Handle sound, bool playing);
  // Window and dialogs.
  void setCloseRequested(bool on) { closeRequested_ = on; }
  void setWindowGone(bool gone) { windowGone_ = gone; }
  void setAnswer(Answer a) { answer_ = a; }
  void setInitResult(bool ok) { initResult_ = ok; }
  void setMovieResult(bool ok) { movieResult_ = ok; }
  // Asynchronous loading: while `hold` is on, handles loaded with the
  // asynchronous switch on stay "loading" until finishLoads().
  void holdAsyncLoads(bool hold) { holdLoads_ = hold; }
  void finishLoads();

  // ---- Inspection of the state the game set.
  bool pictureLive(Handle h) const { return live(pictures_, h); }
  bool soundLive(Handle h) const { return live(sounds_, h); }
  bool fontLive(Handle h) const { return live(fonts_, h); }
  int livePictures() const { return countLive(pictures_); }
  int liveSounds() const { return countLive(sounds_); }
  int liveFonts() const { return countLive(fonts_); }
  // The path a picture or sound was loaded from ("" for none).
  std::string picturePath(Handle h) const;
  std::string soundPath(Handle h) const;
  int soundVolume(Handle h) const;   // 255 unless set; -1 for a dead handle
  int soundPan(Handle h) const;      // 0 unless set
  bool soundPaused(Handle h) const;  // paused by pauseAll()
  int blendMode() const { return blendMode_; }
  int blendParam() const { return blendParam_; }
  Color bright() const { return bright_; }
  Sampling sampling() const { return sampling_; }
  bool windowed() const { return windowed_; }
  bool cursorShown() const { return cursorShown_; }
  const std::string& caption() const { return caption_; }

  // ---- System
  bool init(const WindowConfig& cfg) override;
  void shutdown() override;
  int processMessages() override;
  void setCaption(const std::string& captionCp932) override;
  void setWindowMode(bool windowed) override;
  bool isWindowed() const override { return windowed_; }
  void showCursor(bool shown) override;
  bool closeRequested() const override { return closeRequested_; }
  void resetCloseRequest() override;
  Answer askYesNo(const std::string& textCp932, const std::string& captionCp932) override;
  std::int64_t millis() override;
  void waitFrame() override;
  void setBackgroundColor(int r, int g, int b) override;
  void clearScreen() override;
  void present() override;
  void setAsyncLoad(bool on) override;
  bool asyncLoad() const override { return async_; }
  int pendingLoads() override;
  int loadStatus(Handle h) override;
  bool playMovie(const std::string& path, int scale, int playType) override;

  // ---- Graphics
  Handle loadPicture(const std::string& path) override;
  bool loadDividedPicture(const std::string& path, int count, int xCount, int yCount, int w, int h,
                          std::vector<Handle>& out) override;
  Handle derivePicture(Handle src, int x, int y, int w, int h) override;
  Handle loadMemoryPicture(const std::string& path) override;
  bool readPixel(Handle h, int x, int y, int& r, int& g, int& b, int& a) override;
  Handle captureScreen() override;
  bool saveScreenPng(const std::string& path) override;
  bool pictureSize(Handle h, int& w, int& h2) override;
  void deletePicture(Handle h) override;
  void setBlend(int mode, int param) override;
  void setBright(int r, int g, int b) override;
  void setDrawArea(int x1, int y1, int x2, int y2) override;
  void resetDrawArea() override;
  void setSampling(Sampling s) override;
  void draw(float x, float y, Handle h, bool trans, bool mirror = false) override;
  void drawRect(float x, float y, int srcX, int srcY, int w, int h, Handle pic, bool trans,
                bool mirror = false) override;
  void drawStretched(float x1, float y1, float x2, float y2, Handle h, bool trans) override;
  void drawRotated(float cx, float cy, double scale, double angle, Handle h, bool trans,
                   bool mirror = false) override;
  void drawRotatedAt(float x, float y, float px, float py, double xRate, double yRate, double angle, Handle h,
                     bool trans, bool mirror = false) override;
  void drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, Handle h,
                bool trans) override;
  void drawTriangles(const Vertex* v, int triangleCount, Handle h, bool trans) override;
  void drawBox(int x1, int y1, int x2, int y2, Color c, bool filled) override;
  void drawLine(float x1, float y1, float x2, float y2, Color c, float thickness = 1.0f) override;
  void drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c,
                    bool filled) override;
  void drawCircle(float x, float y, float r, Color c, bool filled) override;
  void drawArc(float cx, float cy, float r, double a0, double a1, float thickness, Color c) override;
  void drawPie(float cx, float cy, float r, double a0, double a1, Color c) override;
  void fillTriangles(const float* xy, int triangleCount, Color c) override;

  // ---- Fonts
  bool addFontFile(const std::string& path) override;
  Handle createFont(const std::string& faceCp932, int size, int thickness, int fontType,
                    int edgeSize = -1) override;
  void deleteFont(Handle h) override;
  void setDefaultFont(const std::string& faceCp932, int size, int thickness) override;
  Handle defaultFont() override;
  void drawString(float x, float y, const std::string& textCp932, Color c, Handle font,
                  Color edge = 0) override;
  // Half the font size per byte: a two-byte character is as wide as the size.
  int stringWidth(const std::string& textCp932, Handle font) override;
  int fontSize(Handle font) override;
  int lineHeight(Handle font) override;

  // ---- Audio
  Handle loadSound(const std::string& path, int buffers = 1, bool stream = false) override;
  Handle duplicateSound(Handle h, int buffers = 1) override;
  bool play(Handle h, PlayType type, bool fromTop = true) override;
  void stop(Handle h) override;
  bool isPlaying(Handle h) override;
  void setVolume(Handle h, int volume) override;
  int getVolume(Handle h) override;
  void setPan(Handle h, int pan) override;
  void deleteSound(Handle h) override;
  void pauseAll() override;
  void resumeAll() override;

  // ---- Input
  void keyState(std::uint8_t out[kKeyCount]) override;
  std::uint32_t padState() override;
  void mousePosition(int& x, int& y) override;
  void warpMouse(int x, int y) override;
  int mouseButtons() override;
  int takeWheel() override;

  static constexpr int kDefaultFontSize = 16;

 private:
  struct Picture {
    std::string path;
    int w = 0, h = 0;
    bool memory = false;
    bool loading = false;
    std::map<std::pair<int, int>, std::array<int, 4>> pixels;
  };
  struct Sound {
    std::string path;
    int buffers = 1;
    bool stream = false;
    bool loading = false;
    bool playing = false;
    bool paused = false;
    bool started = false;  // played at least once
    bool stopped = false;  // stopped in place by stop(), not ended
    int volume = 255;
    int pan = 0;
  };
  struct Font {
    std::string face;
    int size = kDefaultFontSize;
  };

  template <class T>
  static bool live(const std::map<Handle, T>& m, Handle h) {
    auto it = m.find(h);
    return it != m.end() && !isLoading(it->second);
  }
  template <class T>
  static int countLive(const std::map<Handle, T>& m) {
    return static_cast<int>(m.size());
  }
  static bool isLoading(const Picture& p) { return p.loading; }
  static bool isLoading(const Sound& s) { return s.loading; }
  static bool isLoading(const Font&) { return false; }

  Call& log(const std::string& name, std::vector<std::string> args);
  Picture* picture(Handle h, Call& c);
  Sound* sound(Handle h, Call& c);
  Font* font(Handle h, Call& c);
  Handle newPicture(const std::string& path, int w, int h, bool memory);
  void drawWith(const std::string& name, std::vector<std::string> args, Handle h);

  std::vector<Call> calls_;
  bool keepCalls_ = true;
  Call unkept_;

  std::array<std::uint8_t, kKeyCount> keys_{};
  std::uint32_t pad_ = 0;
  int mouseX_ = 0, mouseY_ = 0;
  int mouseButtons_ = 0;
  int wheel_ = 0;

  std::int64_t millisNow_ = 0;
  std::int64_t frameBase_ = 0;  // millis at the last setMillis
  int framesSinceBase_ = 0;
  int framesWaited_ = 0;

  bool closeRequested_ = false;
  bool windowGone_ = false;
  Answer answer_ = Answer::Yes;
  bool initResult_ = true;
  bool movieResult_ = true;
  bool windowed_ = true;
  bool cursorShown_ = true;
  std::string caption_;
  bool async_ = false;
  bool holdLoads_ = false;

  int blendMode_ = kBlendNone;
  int blendParam_ = 255;
  Color bright_ = color(255, 255, 255);
  Sampling sampling_ = Sampling::Nearest;

  std::set<std::string> failing_;
  std::map<std::string, std::pair<int, int>> pictureSizes_;
  std::pair<int, int> defaultPictureSize_{32, 32};

  Handle nextHandle_ = 0;
  std::map<Handle, Picture> pictures_;
  std::map<Handle, Sound> sounds_;
  std::map<Handle, Font> fonts_;
  Handle defaultFont_ = kNone;
};

// Makes a recording platform, installs it as all five services and returns it.
std::shared_ptr<RecordingPlatform> installRecording();

}  // namespace platform::recording
