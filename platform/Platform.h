// The narrow interface between the game and the machine: window, clock,
// pictures and drawing, fonts, sound, input and movies. Game code calls only
// this; the SDL2 implementation drives a real (or headless) window, and the
// recording implementation logs calls for unit tests.
//
// Conventions shared by every operation:
// - Handles are ints; kNone (-1) means "none". Any operation given kNone, a
//   deleted handle or a handle that is still loading does nothing (queries
//   answer a neutral value).
// - Narrow strings hold CP932 bytes, exactly as stored in the data files.
// - Screen coordinates are logical pixels of the 1280 x 720 frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using Handle = int;
constexpr Handle kNone = -1;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;

// 0x00RRGGBB, as made by color().
using Color = std::uint32_t;
constexpr Color color(int r, int g, int b) {
  auto c = [](int v) { return static_cast<Color>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}
constexpr int colorR(Color c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int colorG(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int colorB(Color c) { return static_cast<int>(c & 0xFF); }

// Blend modes, numbered as the game's data and scripts store them. The
// formula of every mode lives in one place in the SDL implementation.
enum BlendMode : int {
  kBlendNone = 0,
  kBlendAlpha = 1,
  kBlendAdd = 2,
  kBlendSub = 3,
  kBlendMul = 4,
  kBlendInvSrc = 10,
};

enum class Sampling { Nearest, Bilinear };

// ---------------------------------------------------------------------------
// Window, clock, frame, message loop, dialogs, loading switch, movies.
struct WindowConfig {
  std::string captionCp932;
  int width = kScreenWidth;
  int height = kScreenHeight;
  bool windowed = true;
  int iconId = 103;
};

// NotShown: the box could not be shown at all (no desktop to show it on).
enum class Answer { Yes, No, Other, NotShown };

class System {
 public:
  virtual ~System() = default;

  // false when the platform cannot start (the game then ends start-up).
  virtual bool init(const WindowConfig& cfg) = 0;
  virtual void shutdown() = 0;

  // Pumps window messages. 0 while the window lives, non-zero once it is gone
  // or the process was told to end (SIGTERM, SIGINT): no question is asked then.
  virtual int processMessages() = 0;

  virtual void setCaption(const std::string& captionCp932) = 0;
  virtual void setWindowMode(bool windowed) = 0;
  virtual bool isWindowed() const = 0;
  virtual void showCursor(bool shown) = 0;

  // The close box only raises a request; the loop asks and answers it.
  virtual bool closeRequested() const = 0;
  virtual void resetCloseRequest() = 0;
  virtual Answer askYesNo(const std::string& textCp932, const std::string& captionCp932) = 0;

  // Millisecond counter. Headless runs advance a fake clock per frame.
  virtual std::int64_t millis() = 0;
  // Waits for the next 1/60 s tick (our replacement of the vertical-blank wait).
  virtual void waitFrame() = 0;

  virtual void setBackgroundColor(int r, int g, int b) = 0;
  virtual void clearScreen() = 0;
  virtual void present() = 0;

  // Asynchronous loading: while on, loads may report "still loading" until
  // done. Loading may be synchronous and report done at once.
  virtual void setAsyncLoad(bool on) = 0;
  virtual bool asyncLoad() const = 0;
  // Number of loads still pending; 0 when everything has arrived.
  virtual int pendingLoads() = 0;
  // 0 done, 1 still loading, -1 failed or unknown handle.
  virtual int loadStatus(Handle h) = 0;

  // Blocking playback of an Ogg Theora movie centred at an integer scale.
  // The close box only raises the request meanwhile. Returns false when the
  // movie cannot be played.
  virtual bool playMovie(const std::string& path, int scale, int playType) = 0;
};

// ---------------------------------------------------------------------------
// Pictures and drawing.
struct Vertex {
  float x = 0, y = 0;  // screen position
  float u = 0, v = 0;  // texture coordinates; outside 0..1 the texture repeats
  std::uint8_t r = 255, g = 255, b = 255, a = 255;  // diffuse colour
};

class Graphics {
 public:
  virtual ~Graphics() = default;

  // Loads a PNG or JPEG through the asset opener. kNone on failure.
  virtual Handle loadPicture(const std::string& path) = 0;
  // Cuts a file into `count` frames of w x h, `xCount` per row, row by row.
  // Fills `out` with count handles. false on failure (out is then empty).
  virtual bool loadDividedPicture(const std::string& path, int count, int xCount, int yCount, int w, int h,
                                  std::vector<Handle>& out) = 0;
  // A rectangle of a picture that shares its texture.
  virtual Handle derivePicture(Handle src, int x, int y, int w, int h) = 0;
  // A picture kept in memory only (no texture), for pixel reads.
  virtual Handle loadMemoryPicture(const std::string& path) = 0;
  // Reads one pixel of a memory picture; false outside it or for other handles.
  virtual bool readPixel(Handle h, int x, int y, int& r, int& g, int& b, int& a) = 0;
  // Copies the current 1280 x 720 frame into a new picture.
  virtual Handle captureScreen() = 0;
  // Writes the current frame as a PNG file (screenshots of automated runs).
  virtual bool saveScreenPng(const std::string& path) = 0;
  virtual bool pictureSize(Handle h, int& w, int& h2) = 0;
  virtual void deletePicture(Handle h) = 0;

  // Draw state; each draw uses the state current at the call.
  virtual void setBlend(int mode, int param) = 0;
  virtual void setBright(int r, int g, int b) = 0;
  // Right and bottom are exclusive.
  virtual void setDrawArea(int x1, int y1, int x2, int y2) = 0;
  virtual void resetDrawArea() = 0;
  virtual void setSampling(Sampling s) = 0;

  // `trans` false ignores the picture's alpha. `mirror` flips left-right.
  virtual void draw(float x, float y, Handle h, bool trans, bool mirror = false) = 0;
  virtual void drawRect(float x, float y, int srcX, int srcY, int w, int h, Handle pic, bool trans,
                        bool mirror = false) = 0;
  // Stretched to the box; reversed corners flip on that axis.
  virtual void drawStretched(float x1, float y1, float x2, float y2, Handle h, bool trans) = 0;
  // Rotated about the picture's centre placed at (cx, cy). Angle in radians,
  // clockwise on screen.
  virtual void drawRotated(float cx, float cy, double scale, double angle, Handle h, bool trans,
                           bool mirror = false) = 0;
  // Rotated about the picture point (px, py) placed at (x, y), with separate
  // x and y rates.
  virtual void drawRotatedAt(float x, float y, float px, float py, double xRate, double yRate, double angle,
                             Handle h, bool trans, bool mirror = false) = 0;
  // Four free corners: top-left, top-right, bottom-right, bottom-left.
  virtual void drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, Handle h,
                        bool trans) = 0;
  // Triangle list in screen coordinates (3 vertices a triangle); the texture repeats.
  virtual void drawTriangles(const Vertex* v, int triangleCount, Handle h, bool trans) = 0;

  // Shapes, in the current blend state.
  virtual void drawBox(int x1, int y1, int x2, int y2, Color c, bool filled) = 0;
  virtual void drawLine(float x1, float y1, float x2, float y2, Color c, float thickness = 1.0f) = 0;
  virtual void drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c,
                            bool filled) = 0;
  virtual void drawCircle(float x, float y, float r, Color c, bool filled) = 0;
};

// ---------------------------------------------------------------------------
// Fonts and text.
// Font types as the data stores them: bit 0 edge, higher bits antialiasing.
enum FontType : int {
  kFontNormal = 0x00,
  kFontEdge = 0x01,
  kFontAntialiasing = 0x02,
  kFontAntialiasingEdge = 0x03,
};

class Fonts {
 public:
  virtual ~Fonts() = default;
  // Registers a font file for this process only. false on failure.
  virtual bool addFontFile(const std::string& path) = 0;
  // Face looked up among registered files first, then the system's fonts; a
  // missing face falls back to the default face with one diagnostic line.
  // size or thickness -1 take defaults; fontType -1 the default type.
  virtual Handle createFont(const std::string& faceCp932, int size, int thickness, int fontType,
                            int edgeSize = -1) = 0;
  virtual void deleteFont(Handle h) = 0;
  virtual void setDefaultFont(const std::string& faceCp932, int size, int thickness) = 0;
  // The default font's handle (kNone before setDefaultFont).
  virtual Handle defaultFont() = 0;

  virtual void drawString(float x, float y, const std::string& textCp932, Color c, Handle font,
                          Color edge = 0) = 0;
  // One character given as its CP932 bytes (one or two bytes).
  virtual int stringWidth(const std::string& textCp932, Handle font) = 0;
  virtual int fontSize(Handle font) = 0;
  virtual int lineHeight(Handle font) = 0;
};

// ---------------------------------------------------------------------------
// Sound.
enum class PlayType { Back, Loop };

class Audio {
 public:
  virtual ~Audio() = default;
  // Loads an Ogg Vorbis (or WAV) file with `buffers` play buffers: that many
  // instances can sound at once. `stream` decodes while playing (music).
  virtual Handle loadSound(const std::string& path, int buffers = 1, bool stream = false) = 0;
  virtual Handle duplicateSound(Handle h, int buffers = 1) = 0;
  // Not `fromTop`: from the current position. A stopped sound goes on where
  // it stopped, a sounding one just goes on, one that played to its end ends
  // at once (nothing sounds); a sound never played starts from the start.
  virtual bool play(Handle h, PlayType type, bool fromTop = true) = 0;
  virtual void stop(Handle h) = 0;
  virtual bool isPlaying(Handle h) = 0;
  // 0..255; 0 and below are silent.
  virtual void setVolume(Handle h, int volume) = 0;
  // -10000..10000, hundredths of a decibel taken off the far side.
  virtual void setPan(Handle h, int pan) = 0;
  virtual void deleteSound(Handle h) = 0;
  // Pauses and resumes every playing effect in place (music is not touched).
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;
};

// ---------------------------------------------------------------------------
// Input.
constexpr int kKeyCount = 256;

// Game pad bits, folded onto keys by the keyboard.
enum PadBit : std::uint32_t {
  kPadDown = 1u << 0,
  kPadLeft = 1u << 1,
  kPadRight = 1u << 2,
  kPadUp = 1u << 3,
  kPadButton1 = 1u << 4,  // further buttons follow: kPadButton1 << n
};

enum MouseButton : int { kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 4 };

class Input {
 public:
  virtual ~Input() = default;
  // Fills 256 entries, non-zero = held, indexed by DirectInput scan code.
  virtual void keyState(std::uint8_t out[kKeyCount]) = 0;
  // Pad 1 as a PadBit mask; 0 without a pad.
  virtual std::uint32_t padState() = 0;
  // Logical position, also outside the window.
  virtual void mousePosition(int& x, int& y) = 0;
  // Sets the logical pointer at once, clamped to the screen; never counts as
  // movement.
  virtual void warpMouse(int x, int y) = 0;
  // MouseButton bits currently held.
  virtual int mouseButtons() = 0;
  // Wheel notches since the last call (up positive).
  virtual int takeWheel() = 0;
};

// ---------------------------------------------------------------------------
// The current implementation. main() (or a test) installs one; game code
// reaches it through these accessors.
struct Services {
  std::shared_ptr<System> system;
  std::shared_ptr<Graphics> graphics;
  std::shared_ptr<Fonts> fonts;
  std::shared_ptr<Audio> audio;
  std::shared_ptr<Input> input;
};

void install(Services s);
void uninstall();
const Services& services();

System& system();
Graphics& graphics();
Fonts& fonts();
Audio& audio();
Input& input();

}  // namespace platform
