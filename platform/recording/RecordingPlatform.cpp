/*
 * Stands in for all five platform services at once without a window, files or sound: an operation
 * logs its name and arguments as text, then answers from small in-memory tables. Pictures, sounds
 * and fonts are plain records found by handle, and the lookup helpers mark a logged call as
 * ignored when its handle is unknown or still loading. A test prepares the answers (failing paths,
 * sizes, keys, time), runs game code against the object made by installRecording, and then reads
 * the log or the recorded state. Time moves only when setMillis or waitFrame moves it, so runs
 * repeat exactly.
 */
#include "platform/recording/RecordingPlatform.h"

#include "platform/Services.h"

#include <algorithm>
#include <cstdio>

namespace platform::recording {
namespace {

// Handles are ints, so they appear in the log as plain decimal numbers, and kNone as -1.
std::string arg(int v) { return std::to_string(v); }
// Color is an unsigned 32-bit integer, so this overload sets colours apart from ints: color(255,
// 128, 0) is logged as 0xFF8000. Six digits are the minimum; a value with its top byte in use
// prints longer.
std::string arg(std::uint32_t c) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%06X", static_cast<unsigned>(c));
  return b;
}
// %g keeps six significant digits and drops trailing zeros, so 10.0 is logged as 10 and 0.5 as
// 0.5. Expected texts in tests must be written in that form.
std::string arg(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
std::string arg(float v) { return arg(static_cast<double>(v)); }
std::string arg(bool v) { return v ? "true" : "false"; }
std::string arg(const std::string& s) { return s; }
std::string arg(PlayType t) { return t == PlayType::Loop ? "Loop" : "Back"; }
std::string arg(Sampling s) { return s == Sampling::Bilinear ? "Bilinear" : "Nearest"; }

// Turns each argument into text through the arg overload for its static type. The braces fix the
// evaluation order, so the texts stand in the order of the call.
template <class... A>
std::vector<std::string> args(const A&... a) {
  return {arg(a)...};
}

}  // namespace

// Joins with commas and no spaces, for example draw(10,20,3,true,false). Strings go in without
// quotes or escapes, so a comma inside a caption looks like a separator here; the args vector
// keeps them apart.
std::string Call::text() const {
  std::string t = name + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) t += ",";
    t += args[i];
  }
  return t + ")";
}

RecordingPlatform::RecordingPlatform() = default;

// ---------------------------------------------------------------------------
// Log and answers.

std::vector<Call> RecordingPlatform::callsNamed(const std::string& name) const {
  std::vector<Call> out;
  for (const auto& c : calls_)
    if (c.name == name) out.push_back(c);
  return out;
}

int RecordingPlatform::count(const std::string& name) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; }));
}

// Searches from the newest entry backwards. The result points into the log itself, so it is good
// only while that entry stays there; null means no such call was kept.
const Call* RecordingPlatform::last(const std::string& name) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

std::vector<std::string> RecordingPlatform::texts() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const auto& c : calls_) out.push_back(c.text());
  return out;
}

void RecordingPlatform::setKey(int code, bool down) {
  // Codes outside 0..255 are dropped, since they would index past the key table.
  if (code >= 0 && code < kKeyCount) keys_[code] = down ? 1 : 0;
}

// Restarts the frame count along with the time, because waitFrame derives the clock from this
// base. Setting millisNow_ alone would be undone by the next waitFrame.
void RecordingPlatform::setMillis(std::int64_t ms) {
  millisNow_ = ms;
  frameBase_ = ms;
  framesSinceBase_ = 0;
}

// Works for a picture of either kind and does not check the coordinates, but readPixel gives the
// value back only for a memory picture and a point inside its size. An unknown handle is passed
// over.
void RecordingPlatform::setPixel(Handle memoryPicture, int x, int y, int r, int g, int b, int a) {
  auto it = pictures_.find(memoryPicture);
  if (it != pictures_.end()) it->second.pixels[{x, y}] = {r, g, b, a};
}

// With false this plays the part of a sound running to its end: stopped stays false, which is how
// play() tells an ended sound from one halted by stop(). With true the sound also counts as
// started.
void RecordingPlatform::setPlaying(Handle h, bool playing) {
  auto it = sounds_.find(h);
  if (it == sounds_.end()) return;
  it->second.playing = playing;
  it->second.stopped = false;
  if (playing) it->second.started = true;
}

// Lets every held picture and sound arrive at once. Loads made afterwards are held again if
// asynchronous loading and the hold are both still on.
void RecordingPlatform::finishLoads() {
  for (auto& [h, p] : pictures_) p.loading = false;
  for (auto& [h, s] : sounds_) s.loading = false;
}

// Tests read this directly, so it adds nothing to the log. An empty result means an unknown handle
// or a picture from captureScreen, which has no path.
std::string RecordingPlatform::picturePath(Handle h) const {
  auto it = pictures_.find(h);
  return it == pictures_.end() ? std::string() : it->second.path;
}

std::string RecordingPlatform::soundPath(Handle h) const {
  auto it = sounds_.find(h);
  return it == sounds_.end() ? std::string() : it->second.path;
}

// -1 marks an unknown handle. The lookup goes past sound(), so it also answers for a sound still
// loading.
int RecordingPlatform::soundVolume(Handle h) const {
  auto it = sounds_.find(h);
  return it == sounds_.end() ? -1 : it->second.volume;
}

// An unknown handle gives 0, the same as a centred sound, so this cannot tell whether the sound
// exists.
int RecordingPlatform::soundPan(Handle h) const {
  auto it = sounds_.find(h);
  return it == sounds_.end() ? 0 : it->second.pan;
}

bool RecordingPlatform::soundPaused(Handle h) const {
  auto it = sounds_.find(h);
  return it != sounds_.end() && it->second.paused;
}

// Every entry starts as not ignored, and the caller may set the flag through the returned
// reference. With keepCalls_ off, the entry goes to a single spare slot, so callers work the same
// way while the log does not grow. Use the reference before logging again: the next call may
// overwrite that slot.
Call& RecordingPlatform::log(const std::string& name, std::vector<std::string> a) {
  if (!keepCalls_) {
    unkept_ = Call{name, std::move(a), false};
    return unkept_;
  }
  calls_.push_back(Call{name, std::move(a), false});
  return calls_.back();
}

// The gate for operations that need a usable picture. Unknown, deleted and still loading handles
// all give null and mark the call as ignored, so callers only have to test the pointer.
RecordingPlatform::Picture* RecordingPlatform::picture(Handle h, Call& c) {
  auto it = pictures_.find(h);
  if (it == pictures_.end() || it->second.loading) {
    c.ignored = true;
    return nullptr;
  }
  return &it->second;
}

RecordingPlatform::Sound* RecordingPlatform::sound(Handle h, Call& c) {
  auto it = sounds_.find(h);
  if (it == sounds_.end() || it->second.loading) {
    c.ignored = true;
    return nullptr;
  }
  return &it->second;
}

// Fonts have no loading state, so only an unknown or deleted handle is ignored.
RecordingPlatform::Font* RecordingPlatform::font(Handle h, Call& c) {
  auto it = fonts_.find(h);
  if (it == fonts_.end()) {
    c.ignored = true;
    return nullptr;
  }
  return &it->second;
}

Handle RecordingPlatform::newPicture(const std::string& path, int w, int h, bool memory) {
  // Pictures, sounds and fonts draw from this one counter, so a number belongs to one table at
  // most. loadStatus depends on that when it searches them in turn.
  Handle id = nextHandle_++;
  Picture p;
  p.path = path;
  p.w = w;
  p.h = h;
  p.memory = memory;
  // A load is held only when the game has switched asynchronous loading on and the test asks for
  // holding; otherwise it is done at once.
  p.loading = async_ && holdLoads_;
  pictures_[id] = std::move(p);
  return id;
}

// Shared by the picture draws. The call is logged even when the handle is unusable; the lookup is
// made only for its side effect of marking the entry as ignored.
void RecordingPlatform::drawWith(const std::string& name, std::vector<std::string> a, Handle h) {
  Call& c = log(name, std::move(a));
  picture(h, c);
}

// ---------------------------------------------------------------------------
// System.

bool RecordingPlatform::init(const WindowConfig& cfg) {
  log("init", args(cfg.captionCp932, cfg.width, cfg.height, cfg.windowed, cfg.iconId));
  // A refused start leaves the caption and window mode as they were.
  if (initResult_) {
    caption_ = cfg.captionCp932;
    windowed_ = cfg.windowed;
  }
  return initResult_;
}

void RecordingPlatform::shutdown() { log("shutdown", {}); }

int RecordingPlatform::processMessages() {
  log("processMessages", {});
  return windowGone_ ? -1 : 0;
}

void RecordingPlatform::setCaption(const std::string& captionCp932) {
  log("setCaption", args(captionCp932));
  caption_ = captionCp932;
}

void RecordingPlatform::setWindowMode(bool windowed) {
  log("setWindowMode", args(windowed));
  windowed_ = windowed;
}

void RecordingPlatform::showCursor(bool shown) {
  log("showCursor", args(shown));
  cursorShown_ = shown;
}

void RecordingPlatform::resetCloseRequest() {
  log("resetCloseRequest", {});
  closeRequested_ = false;
}

Answer RecordingPlatform::askYesNo(const std::string& textCp932, const std::string& captionCp932) {
  log("askYesNo", args(textCp932, captionCp932));
  return answer_;
}

std::int64_t RecordingPlatform::millis() {
  log("millis", {});
  return millisNow_;
}

// Computes the time from the base instead of adding a fixed step, so rounding does not build up:
// from 0 the clock reads 16, 33, 50, and 1000 after 60 frames. Adding 16 each time would give only
// 960.
void RecordingPlatform::waitFrame() {
  log("waitFrame", {});
  ++framesWaited_;
  ++framesSinceBase_;
  millisNow_ = frameBase_ + static_cast<std::int64_t>(framesSinceBase_) * 1000 / 60;
}

void RecordingPlatform::setBackgroundColor(int r, int g, int b) { log("setBackgroundColor", args(r, g, b)); }
void RecordingPlatform::clearScreen() { log("clearScreen", {}); }
void RecordingPlatform::present() { log("present", {}); }

void RecordingPlatform::setAsyncLoad(bool on) {
  log("setAsyncLoad", args(on));
  async_ = on;
}

// Counts by adding the loading flags as 0 or 1. Fonts have no such flag and never count as
// pending.
int RecordingPlatform::pendingLoads() {
  log("pendingLoads", {});
  int n = 0;
  for (const auto& [h, p] : pictures_) n += p.loading;
  for (const auto& [h, s] : sounds_) n += s.loading;
  return n;
}

// At most one table can hold the handle, so the search order does not matter. A known font is
// always done; a handle found nowhere, such as a deleted one, gives -1.
int RecordingPlatform::loadStatus(Handle h) {
  log("loadStatus", args(h));
  if (auto it = pictures_.find(h); it != pictures_.end()) return it->second.loading ? 1 : 0;
  if (auto it = sounds_.find(h); it != sounds_.end()) return it->second.loading ? 1 : 0;
  if (fonts_.count(h)) return 0;
  return -1;
}

bool RecordingPlatform::playMovie(const std::string& path, int scale, int playType) {
  log("playMovie", args(path, scale, playType));
  // Either switch makes playback fail: the general movie result, or this path being listed as
  // failing.
  return movieResult_ && !failing_.count(path);
}

// ---------------------------------------------------------------------------
// Graphics.

Handle RecordingPlatform::loadPicture(const std::string& path) {
  log("loadPicture", args(path));
  if (failing_.count(path)) return kNone;
  // The file is never opened. A size registered for exactly this path wins, otherwise the default
  // size applies.
  auto it = pictureSizes_.find(path);
  auto size = it == pictureSizes_.end() ? defaultPictureSize_ : it->second;
  return newPicture(path, size.first, size.second, false);
}

bool RecordingPlatform::loadDividedPicture(const std::string& path, int count, int xCount, int yCount, int w,
                                           int h, std::vector<Handle>& out) {
  log("loadDividedPicture", args(path, count, xCount, yCount, w, h));
  // Emptied before the checks, so a failed call leaves no handles from an earlier one.
  out.clear();
  if (failing_.count(path) || count <= 0 || w <= 0 || h <= 0) return false;
  // Each frame is a separate picture with the same path and its own handle, to be deleted on its
  // own. The row and column counts are only logged: with count 4, four frames come out whatever
  // they say.
  for (int i = 0; i < count; ++i) out.push_back(newPicture(path, w, h, false));
  return true;
}

// The result carries the source's path, so picturePath names the same file for both. It has its
// own record, so deleting one leaves the other, and it is not a memory picture even if the source
// is, so readPixel refuses it.
Handle RecordingPlatform::derivePicture(Handle src, int x, int y, int w, int h) {
  Call& c = log("derivePicture", args(src, x, y, w, h));
  Picture* p = picture(src, c);
  if (!p) return kNone;
  std::string path = p->path;
  return newPicture(path, w, h, false);
}

Handle RecordingPlatform::loadMemoryPicture(const std::string& path) {
  log("loadMemoryPicture", args(path));
  if (failing_.count(path)) return kNone;
  auto it = pictureSizes_.find(path);
  auto size = it == pictureSizes_.end() ? defaultPictureSize_ : it->second;
  return newPicture(path, size.first, size.second, true);
}

// On false the four outputs are left untouched. A point inside the picture that setPixel never set
// reads as 0, 0, 0, 0 and still returns true.
bool RecordingPlatform::readPixel(Handle h, int x, int y, int& r, int& g, int& b, int& a) {
  Call& c = log("readPixel", args(h, x, y));
  Picture* p = picture(h, c);
  if (!p || !p->memory || x < 0 || y < 0 || x >= p->w || y >= p->h) return false;
  auto it = p->pixels.find({x, y});
  std::array<int, 4> v = it == p->pixels.end() ? std::array<int, 4>{0, 0, 0, 0} : it->second;
  r = v[0], g = v[1], b = v[2], a = v[3];
  return true;
}

// Builds the record without newPicture, so the hold on loads is not applied to a captured frame.
Handle RecordingPlatform::captureScreen() {
  log("captureScreen", {});
  Handle h = nextHandle_++;
  Picture p;
  p.path = "";
  p.w = kScreenWidth;
  p.h = kScreenHeight;
  pictures_[h] = std::move(p);
  return h;
}

bool RecordingPlatform::saveScreenPng(const std::string& path) {
  log("saveScreenPng", args(path));
  return !failing_.count(path);
}

bool RecordingPlatform::pictureSize(Handle h, int& w, int& h2) {
  Call& c = log("pictureSize", args(h));
  Picture* p = picture(h, c);
  if (!p) return false;
  w = p->w;
  h2 = p->h;
  return true;
}

// Erases directly instead of going through picture(), which would refuse a picture still loading.
// Deleting the same handle twice marks the second call as ignored.
void RecordingPlatform::deletePicture(Handle h) {
  Call& c = log("deletePicture", args(h));
  // A picture still loading may be deleted (the load is dropped).
  if (pictures_.erase(h) == 0) c.ignored = true;
}

// The state is stored for tests to query. Draw entries do not repeat it, so the blend of a past
// draw has to be read from the setBlend entries before it.
void RecordingPlatform::setBlend(int mode, int param) {
  log("setBlend", args(mode, param));
  blendMode_ = mode;
  blendParam_ = param;
}

void RecordingPlatform::setBright(int r, int g, int b) {
  log("setBright", args(r, g, b));
  // The log keeps the raw numbers, while color() clamps the stored value: 300, -5, 128 is logged
  // as given but stored as 0xFF0080.
  bright_ = color(r, g, b);
}

void RecordingPlatform::setDrawArea(int x1, int y1, int x2, int y2) {
  log("setDrawArea", args(x1, y1, x2, y2));
}
void RecordingPlatform::resetDrawArea() { log("resetDrawArea", {}); }

void RecordingPlatform::setSampling(Sampling s) {
  log("setSampling", args(s));
  sampling_ = s;
}

void RecordingPlatform::draw(float x, float y, Handle h, bool trans, bool mirror) {
  drawWith("draw", args(x, y, h, trans, mirror), h);
}

void RecordingPlatform::drawRect(float x, float y, int srcX, int srcY, int w, int h, Handle pic, bool trans,
                                 bool mirror) {
  drawWith("drawRect", args(x, y, srcX, srcY, w, h, pic, trans, mirror), pic);
}

void RecordingPlatform::drawStretched(float x1, float y1, float x2, float y2, Handle h, bool trans) {
  drawWith("drawStretched", args(x1, y1, x2, y2, h, trans), h);
}

void RecordingPlatform::drawRotated(float cx, float cy, double scale, double angle, Handle h, bool trans,
                                    bool mirror) {
  drawWith("drawRotated", args(cx, cy, scale, angle, h, trans, mirror), h);
}

void RecordingPlatform::drawRotatedAt(float x, float y, float px, float py, double xRate, double yRate,
                                      double angle, Handle h, bool trans, bool mirror) {
  drawWith("drawRotatedAt", args(x, y, px, py, xRate, yRate, angle, h, trans, mirror), h);
}

void RecordingPlatform::drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                 float y4, Handle h, bool trans) {
  drawWith("drawQuad", args(x1, y1, x2, y2, x3, y3, x4, y4, h, trans), h);
}

void RecordingPlatform::drawTriangles(const Vertex* v, int triangleCount, Handle h, bool trans) {
  auto a = args(triangleCount, h, trans);
  // Adds one text per vertex after the count, handle and flag, so two triangles give nine
  // arguments. A null array logs just those three. The colour is written in the order red, green,
  // blue, alpha.
  for (int i = 0; v && i < triangleCount * 3; ++i) {
    char b[128];
    std::snprintf(b, sizeof b, "(%g %g %g %g %02X%02X%02X%02X)", v[i].x, v[i].y, v[i].u, v[i].v, v[i].r,
                  v[i].g, v[i].b, v[i].a);
    a.push_back(b);
  }
  drawWith("drawTriangles", std::move(a), h);
}

void RecordingPlatform::drawBox(int x1, int y1, int x2, int y2, Color c, bool filled) {
  log("drawBox", args(x1, y1, x2, y2, c, filled));
}

void RecordingPlatform::drawLine(float x1, float y1, float x2, float y2, Color c, float thickness) {
  log("drawLine", args(x1, y1, x2, y2, c, thickness));
}

void RecordingPlatform::drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c,
                                     bool filled) {
  log("drawTriangle", args(x1, y1, x2, y2, x3, y3, c, filled));
}

void RecordingPlatform::drawCircle(float x, float y, float r, Color c, bool filled) {
  log("drawCircle", args(x, y, r, c, filled));
}

void RecordingPlatform::drawArc(float cx, float cy, float r, double a0, double a1, float thickness, Color c) {
  log("drawArc", args(cx, cy, r, a0, a1, thickness, c));
}

// The array is flat x, y pairs: vertex i is at 2i and 2i + 1, so one triangle reads six floats. A
// null array logs only the count and colour.
void RecordingPlatform::fillTriangles(const float* xy, int triangleCount, Color c) {
  auto a = args(triangleCount, c);
  for (int i = 0; xy && i < triangleCount * 3; ++i) {
    char b[64];
    std::snprintf(b, sizeof b, "(%g %g)", xy[2 * i], xy[2 * i + 1]);
    a.push_back(b);
  }
  log("fillTriangles", std::move(a));
}

void RecordingPlatform::drawPie(float cx, float cy, float r, double a0, double a1, Color c) {
  log("drawPie", args(cx, cy, r, a0, a1, c));
}

// ---------------------------------------------------------------------------
// Fonts.

bool RecordingPlatform::addFontFile(const std::string& path) {
  log("addFontFile", args(path));
  return !failing_.count(path);
}

Handle RecordingPlatform::createFont(const std::string& faceCp932, int size, int thickness, int fontType,
                                     int edgeSize) {
  log("createFont", args(faceCp932, size, thickness, fontType, edgeSize));
  Handle h = nextHandle_++;
  // Any negative size takes the default. Face and size are all that is kept, since width and
  // height are worked out from the size; the other settings appear only in the log.
  fonts_[h] = Font{faceCp932, size < 0 ? kDefaultFontSize : size};
  return h;
}

void RecordingPlatform::deleteFont(Handle h) {
  Call& c = log("deleteFont", args(h));
  if (fonts_.erase(h) == 0) c.ignored = true;
  // Forgets a deleted default, so that defaultFont() answers kNone instead of a dead handle.
  if (h == defaultFont_) defaultFont_ = kNone;
}

void RecordingPlatform::setDefaultFont(const std::string& faceCp932, int size, int thickness) {
  log("setDefaultFont", args(faceCp932, size, thickness));
  // The former default is deleted and the new one gets a fresh handle. Code that kept the old
  // handle must ask defaultFont() again, or its calls are ignored.
  fonts_.erase(defaultFont_);
  defaultFont_ = nextHandle_++;
  fonts_[defaultFont_] = Font{faceCp932, size < 0 ? kDefaultFontSize : size};
}

Handle RecordingPlatform::defaultFont() {
  log("defaultFont", {});
  return defaultFont_;
}

void RecordingPlatform::drawString(float x, float y, const std::string& textCp932, Color c, Handle f,
                                   Color edge) {
  Call& call = log("drawString", args(x, y, textCp932, c, f, edge));
  font(f, call);
}

int RecordingPlatform::stringWidth(const std::string& textCp932, Handle f) {
  Call& c = log("stringWidth", args(textCp932, f));
  Font* ft = font(f, c);
  // Each byte counts as half the font size, so a two-byte CP932 character is one full size wide:
  // three of them at size 24 give 6 * 24 / 2 = 72. Multiplying first rounds only once: 3 bytes at
  // size 15 give 22.
  return ft ? static_cast<int>(textCp932.size()) * ft->size / 2 : 0;
}

int RecordingPlatform::fontSize(Handle f) {
  Call& c = log("fontSize", args(f));
  Font* ft = font(f, c);
  return ft ? ft->size : 0;
}

int RecordingPlatform::lineHeight(Handle f) {
  Call& c = log("lineHeight", args(f));
  Font* ft = font(f, c);
  // A line is exactly as high as the font size, with no extra spacing.
  return ft ? ft->size : 0;
}

// ---------------------------------------------------------------------------
// Audio.

Handle RecordingPlatform::loadSound(const std::string& path, int buffers, bool stream) {
  log("loadSound", args(path, buffers, stream));
  if (failing_.count(path)) return kNone;
  Handle h = nextHandle_++;
  Sound s;
  s.path = path;
  s.buffers = buffers;
  s.stream = stream;
  s.loading = async_ && holdLoads_;
  sounds_[h] = std::move(s);
  return h;
}

// Takes over only the path and the stream flag. Volume, pan and play state begin at their
// defaults, not at the source's current values. A source still loading gives kNone.
Handle RecordingPlatform::duplicateSound(Handle h, int buffers) {
  Call& c = log("duplicateSound", args(h, buffers));
  Sound* s = sound(h, c);
  if (!s) return kNone;
  Sound d;
  d.path = s->path;
  d.buffers = buffers;
  d.stream = s->stream;
  Handle id = nextHandle_++;
  sounds_[id] = std::move(d);
  return id;
}

// Follows the rules for going on without a real position. After stop(), play with fromTop false
// sounds again; after setPlaying(h, false) on a started sound it stays silent, yet true is still
// returned because the handle was usable. A sound already playing keeps playing, and a pause is
// lifted in each case.
bool RecordingPlatform::play(Handle h, PlayType type, bool fromTop) {
  Call& c = log("play", args(h, type, fromTop));
  Sound* s = sound(h, c);
  if (!s) return false;
  // Not from the top, an ended sound stays at its end.
  if (fromTop || s->stopped || !s->started) s->playing = true;
  s->started = true;
  s->stopped = false;
  s->paused = false;
  return true;
}

void RecordingPlatform::stop(Handle h) {
  Call& c = log("stop", args(h));
  Sound* s = sound(h, c);
  if (!s) return;
  // Only a sounding sound becomes stopped. Stopping one that already ended must not set the flag,
  // or a later play with fromTop false would start it again.
  if (s->playing) s->stopped = true;
  s->playing = s->paused = false;
}

bool RecordingPlatform::isPlaying(Handle h) {
  Call& c = log("isPlaying", args(h));
  Sound* s = sound(h, c);
  // A paused sound still counts as playing, because pauseAll sets a separate flag.
  return s && s->playing;
}

void RecordingPlatform::setVolume(Handle h, int volume) {
  Call& c = log("setVolume", args(h, volume));
  if (Sound* s = sound(h, c)) s->volume = volume;
}

// Neither logged nor subject to the loading check; -1 means an unknown handle.
int RecordingPlatform::getVolume(Handle h) {
  auto it = sounds_.find(h);
  return it == sounds_.end() ? -1 : it->second.volume;
}

void RecordingPlatform::setPan(Handle h, int pan) {
  Call& c = log("setPan", args(h, pan));
  // The log shows the value as passed and the record the clamped one: 12000 is logged but 10000 is
  // stored.
  if (Sound* s = sound(h, c)) s->pan = std::clamp(pan, -10000, 10000);
}

void RecordingPlatform::deleteSound(Handle h) {
  Call& c = log("deleteSound", args(h));
  if (sounds_.erase(h) == 0) c.ignored = true;
}

// Streamed sounds are music and are skipped. Sounds that are not playing stay unmarked, so
// soundPaused is true only for those actually interrupted.
void RecordingPlatform::pauseAll() {
  log("pauseAll", {});
  for (auto& [h, s] : sounds_)
    if (!s.stream && s.playing) s.paused = true;
}

void RecordingPlatform::resumeAll() {
  log("resumeAll", {});
  for (auto& [h, s] : sounds_) s.paused = false;
}

// ---------------------------------------------------------------------------
// Input.

void RecordingPlatform::keyState(std::uint8_t out[kKeyCount]) {
  log("keyState", {});
  // The array parameter is really a pointer, so the compiler does not check its size; the caller
  // must provide room for the whole key table.
  std::copy(keys_.begin(), keys_.end(), out);
}

std::uint32_t RecordingPlatform::padState() {
  log("padState", {});
  return pad_;
}

void RecordingPlatform::mousePosition(int& x, int& y) {
  log("mousePosition", {});
  x = mouseX_;
  y = mouseY_;
}

void RecordingPlatform::warpMouse(int x, int y) {
  log("warpMouse", args(x, y));
  mouseX_ = x;
  mouseY_ = y;
}

int RecordingPlatform::mouseButtons() {
  log("mouseButtons", {});
  return mouseButtons_;
}

// Reading empties the counter, so a second call before new wheel movement gets 0.
int RecordingPlatform::takeWheel() {
  log("takeWheel", {});
  int w = wheel_;
  wheel_ = 0;
  return w;
}

// ---------------------------------------------------------------------------

std::shared_ptr<RecordingPlatform> installRecording() {
  auto p = std::make_shared<RecordingPlatform>();
  Services s;
  s.system = p;
  s.graphics = p;
  s.fonts = p;
  s.audio = p;
  s.input = p;
  install(std::move(s));
  return p;
}

}  // namespace platform::recording
