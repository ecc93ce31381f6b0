// Looks at and pokes the game's real window on an X display, for the
// real-window run. Every wait ends at a deadline and is woken by the X
// server's own events (a window mapped, the window's pixels changed), not by
// sleeping a fixed time between looks:
//   xwindow-probe wait PID SECONDS        prints the id of PID's shown window
//   xwindow-probe await PID REF.png SECONDS shows|leaves
//                                         0 once the window shows REF (with a
//                                         tolerance), or once it no longer
//                                         does; 1 when the time runs out
//   xwindow-probe lit PID MEAN SECONDS SINCE_NS
//                                         0 once the window's mean brightness
//                                         is MEAN (of 255) or more; prints
//                                         when it was seen, first drawn and
//                                         lit, in ms since SINCE_NS (date +%s%N)
//   xwindow-probe compare PID REF.png     0 when the window shows REF now
//   xwindow-probe capture PID OUT.png     the window's pixels
//   xwindow-probe click PID X Y [right]   a left (right) click at window point X, Y
//   xwindow-probe close PID               the close box (WM_DELETE_WINDOW)
//   xwindow-probe key PID KEYSYM          a key pressed and let go in the
//                                         window (an X keysym name: Return)
//   xwindow-probe title PID               the window's title (_NET_WM_NAME, UTF-8)
#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A channel this far from the reference counts the pixel as differing; the
// window passes when at most this share of its pixels differ. The real window
// renders with another renderer than the headless run, so edges of scaled
// and blended pictures may differ a little, and a slow (sanitizer) build may
// show the title's moving parts at another phase.
constexpr int kChannelTolerance = 48;
constexpr double kShareTolerance = 0.06;

Display* display = nullptr;

// Windows come and go while we look (the previous run's window closing, a
// question box); a request on one that is gone fails with BadWindow, which
// must not end the probe: the failed call simply reports nothing.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

long windowPid(Window w) {
  Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return -1;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && count == 1)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// The first viewable window below `parent`, depth first, that `wanted` accepts.
template <class Wanted>
Window findViewable(Window parent, const Wanted& wanted) {
  Window root, up, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (wanted(children[i]) && XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
      found = children[i];
    else
      found = findViewable(children[i], wanted);
  }
  if (children) XFree(children);
  return found;
}

Window findWindow(Window parent, long pid) {
  return findViewable(parent, [pid](Window w) { return windowPid(w) == pid; });
}

void sendKey(Window w, int type, KeySym sym) {
  XEvent e{};
  e.xkey.type = type;
  e.xkey.display = display;
  e.xkey.window = w;
  e.xkey.root = DefaultRootWindow(display);
  e.xkey.same_screen = True;
  e.xkey.keycode = XKeysymToKeycode(display, sym);
  XSendEvent(display, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  XFlush(display);
}

SDL_Surface* capture(Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, w, &a)) return nullptr;
  XImage* image = XGetImage(display, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, a.width, a.height, 32, SDL_PIXELFORMAT_ARGB8888);
  // The usual 24-bit visual in 32-bit pixels is read row by row; anything
  // else pixel by pixel through its masks.
  const bool plain = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                     image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  for (int y = 0; y < a.height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    if (plain) {
      const auto* src = reinterpret_cast<const Uint32*>(image->data + y * image->bytes_per_line);
      for (int x = 0; x < a.width; ++x) row[x] = 0xFF000000u | src[x];
      continue;
    }
    for (int x = 0; x < a.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      auto channel = [p](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
          mask >>= 1;
          ++shift;
        }
        return static_cast<Uint32>(((p >> shift) & mask) * 255 / (mask ? mask : 1));
      };
      row[x] = 0xFF000000u | channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
               channel(image->blue_mask);
    }
  }
  XDestroyImage(image);
  return s;
}

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Blocks until the X connection has an event to read or the deadline
// passes (at most `slice` at a time, so that a wait without events still
// looks again now and then); false once the deadline has passed.
bool waitForEvents(Clock::time_point deadline, std::chrono::milliseconds slice = std::chrono::milliseconds(500)) {
  XFlush(display);
  if (XPending(display)) return true;
  const auto now = Clock::now();
  if (now >= deadline) return false;
  auto left = std::min<Clock::duration>(deadline - now, slice);
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
  timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
  fd_set fds;
  FD_ZERO(&fds);
  FD_SET(ConnectionNumber(display), &fds);
  select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &tv);
  return true;
}

void dropEvents() {
  while (XPending(display)) {
    XEvent e;
    XNextEvent(display, &e);
  }
}

// Looks for a window `find` answers, each time a window is mapped or
// renamed anywhere on the display, until the deadline.
template <class Find>
Window awaitWindow(Clock::time_point deadline, const Find& find) {
  // Top-level windows are the root's children (no window manager runs);
  // the question box's own children are looked at again on any change.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask | PropertyChangeMask);
  do {
    dropEvents();
    if (Window found = find()) return found;
  } while (waitForEvents(deadline));
  return 0;
}

// Share of pixels differing beyond the tolerance; 1 when the sizes differ.
double differingShare(SDL_Surface* shown, SDL_Surface* reference) {
  SDL_Surface* ref = SDL_ConvertSurfaceFormat(reference, SDL_PIXELFORMAT_ARGB8888, 0);
  double share = 1.0;
  if (ref && ref->w == shown->w && ref->h == shown->h) {
    long differing = 0;
    for (int y = 0; y < ref->h; ++y) {
      auto* a = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shown->pixels) + y * shown->pitch);
      auto* b = reinterpret_cast<Uint32*>(static_cast<Uint8*>(ref->pixels) + y * ref->pitch);
      for (int x = 0; x < ref->w; ++x) {
        for (int shift : {0, 8, 16}) {
          if (std::abs(int(a[x] >> shift & 0xFF) - int(b[x] >> shift & 0xFF)) > kChannelTolerance) {
            ++differing;
            break;
          }
        }
      }
    }
    share = double(differing) / (double(ref->w) * ref->h);
  }
  if (ref) SDL_FreeSurface(ref);
  return share;
}

void sendButton(Window w, int type, int x, int y, unsigned button = Button1) {
  XEvent e{};
  e.xbutton.type = type;
  e.xbutton.display = display;
  e.xbutton.window = w;
  e.xbutton.root = DefaultRootWindow(display);
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.same_screen = True;
  e.xbutton.button = button;
  e.xbutton.state = type == ButtonRelease ? (button == Button3 ? Button3Mask : Button1Mask) : 0;
  XSendEvent(display, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
  XFlush(display);
}

// Hands the process's window's pixels to `look` each time they change (the
// damage extension's events; every half second where the server lacks it)
// until it answers true or the deadline passes; false then. The window is
// looked up again whenever it is gone: SDL may replace the window it first
// mapped while it sets up its renderer. `seen` is called whenever a window is
// found; `looks` counts the looks.
template <class Seen, class Look>
bool watchWindow(long pid, Clock::time_point deadline, const Seen& seen, const Look& look, int& looks) {
  int eventBase = 0, errorBase = 0;
  const bool damageEvents = XDamageQueryExtension(display, &eventBase, &errorBase);
  // Mapped windows wake the wait while there is none to watch.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  Window w = 0;
  Damage damage = 0;
  bool reached = false;
  for (;;) {
    dropEvents();
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(display, w, &a)) {
      if (damage) XDamageDestroy(display, damage);
      damage = 0;
      w = findWindow(DefaultRootWindow(display), pid);
      if (w) seen();
      if (w && damageEvents) damage = XDamageCreate(display, w, XDamageReportNonEmpty);
    }
    // Taken before the look, so a change during it wakes the next one.
    if (damage) XDamageSubtract(display, damage, None, None);
    if (SDL_Surface* shown = w ? capture(w) : nullptr) {
      ++looks;
      reached = look(shown);
      SDL_FreeSurface(shown);
      if (reached) break;
    }
    // Without a window to watch, look again soon.
    if (!waitForEvents(deadline, std::chrono::milliseconds(damage ? 500 : 50))) break;
  }
  if (damage) XDamageDestroy(display, damage);
  return reached;
}

// Compares the process's window with the reference until it shows the
// reference (`shows`) or stops showing it, until the deadline. Prints the
// last comparison and how long it took to come.
int awaitPicture(long pid, const char* refPath, Clock::time_point deadline, bool shows) {
  SDL_Surface* reference = IMG_Load(refPath);
  if (!reference) {
    std::fprintf(stderr, "xwindow-probe: cannot read %s\n", refPath);
    return 2;
  }
  const auto start = Clock::now();
  double share = 1.0;
  int looks = 0;
  const bool reached = watchWindow(
      pid, deadline, [] {},
      [&](SDL_Surface* shown) {
        share = differingShare(shown, reference);
        return (share <= kShareTolerance) == shows;
      },
      looks);
  std::printf("%s after %ld ms and %d looks: %.4f of the pixels differ\n",
              reached ? (shows ? "shown" : "left") : "still not", msSince(start), looks, share);
  SDL_FreeSurface(reference);
  return reached ? 0 : 1;
}

// The mean brightness of a picture (0 to 255, as the eye weighs the
// channels) and its brightest channel.
void brightness(SDL_Surface* s, double& mean, int& brightest) {
  double sum = 0;
  brightest = 0;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const int r = row[x] >> 16 & 0xFF, g = row[x] >> 8 & 0xFF, b = row[x] & 0xFF;
      sum += 0.299 * r + 0.587 * g + 0.114 * b;
      brightest = std::max({brightest, r, g, b});
    }
  }
  mean = s->w > 0 && s->h > 0 ? sum / (double(s->w) * s->h) : 0;
}

// Waits until the process's window is lit: its mean brightness at least
// `lit` of 255. Prints, in ms since `sinceNs` (the wall clock in ns, as
// `date +%s%N` tells it, taken before the process started), when its window
// was first seen, when it first showed a pixel brighter than the game's
// clear colour and when it was lit; -1 for what did not come.
int awaitLit(long pid, double lit, Clock::time_point deadline, long long sinceNs) {
  constexpr int kClearMax = 8;  // the game clears its frame to (1, 1, 1)
  auto sinceMs = [sinceNs] {
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return static_cast<double>(now - sinceNs) / 1e6;
  };
  double windowMs = -1, drawnMs = -1, litMs = -1;
  int looks = 0;
  const bool reached = watchWindow(
      pid, deadline,
      [&] {
        if (windowMs < 0) windowMs = sinceMs();
      },
      [&](SDL_Surface* shown) {
        double mean = 0;
        int brightest = 0;
        brightness(shown, mean, brightest);
        const double at = sinceMs();
        if (brightest > kClearMax && drawnMs < 0) drawnMs = at;
        if (mean < lit) return false;
        litMs = at;
        return true;
      },
      looks);
  std::printf("window %.0f drawn %.0f lit %.0f\n", windowMs, drawnMs, litMs);
  return reached ? 0 : 1;
}

Clock::time_point deadlineIn(const char* seconds) {
  return Clock::now() + std::chrono::milliseconds(static_cast<long>(std::atof(seconds) * 1000));
}

int usage() {
  std::fprintf(stderr, "usage: xwindow-probe wait PID SECONDS | await PID REF.png SECONDS shows|leaves | "
                       "lit PID MEAN SECONDS SINCE_NS | compare PID REF.png | capture PID OUT.png | click PID X Y [right] | close PID | key PID KEYSYM | disconnect PID | title PID\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string cmd = argv[1];
  display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xwindow-probe: no X display\n");
    return 2;
  }
  std::atexit([] { XCloseDisplay(display); });
  XSetErrorHandler(ignoreXError);
  // Every verb names the game by its process: its shown window
  // is looked up when the verb runs.
  const long pid = std::strtol(argv[2], nullptr, 10);
  const bool onTheWindow = cmd == "compare" || cmd == "capture" || cmd == "click" || cmd == "close" || cmd == "key" ||
                           cmd == "disconnect" || cmd == "title";
  const Window w = onTheWindow ? findWindow(DefaultRootWindow(display), pid) : 0;
  if (onTheWindow && !w) {
    std::fprintf(stderr, "xwindow-probe: process %ld shows no window\n", pid);
    return 2;
  }
  if (cmd == "wait" && argc == 4) {
    if (Window found = awaitWindow(deadlineIn(argv[3]), [pid] { return findWindow(DefaultRootWindow(display), pid); })) {
      std::printf("%lu\n", static_cast<unsigned long>(found));
      return 0;
    }
    std::fprintf(stderr, "xwindow-probe: no window of process %ld\n", pid);
    return 1;
  }
  if (cmd == "await" && argc == 6) {
    const std::string mode = argv[5];
    if (mode != "shows" && mode != "leaves") return usage();
    return awaitPicture(pid, argv[3], deadlineIn(argv[4]), mode == "shows");
  }
  if (cmd == "title" && argc == 3) {
    // SDL names its windows in UTF-8 under _NET_WM_NAME.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    const int status = XGetWindowProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False), 0, 4096, False,
                                          XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                                          &value);
    if (status != Success || !value || format != 8) {
      if (value) XFree(value);
      std::fprintf(stderr, "xwindow-probe: the window of process %ld has no title\n", pid);
      return 1;
    }
    std::printf("%.*s\n", static_cast<int>(count), reinterpret_cast<const char*>(value));
    XFree(value);
    return 0;
  }
  if (cmd == "lit" && argc == 6)
    return awaitLit(pid, std::atof(argv[3]), deadlineIn(argv[4]), std::atoll(argv[5]));
  if ((cmd == "compare" || cmd == "capture") && argc == 4) {
    SDL_Surface* shown = capture(w);
    if (!shown) {
      std::fprintf(stderr, "xwindow-probe: cannot capture the window of process %s\n", argv[2]);
      return 2;
    }
    int result = 2;
    if (cmd == "capture") {
      result = IMG_SavePNG(shown, argv[3]) == 0 ? 0 : 2;
    } else if (SDL_Surface* reference = IMG_Load(argv[3])) {
      const double share = differingShare(shown, reference);
      std::printf("%dx%d, %.4f of the pixels differ\n", shown->w, shown->h, share);
      result = share <= kShareTolerance ? 0 : 1;
      SDL_FreeSurface(reference);
    } else {
      std::fprintf(stderr, "xwindow-probe: cannot read %s\n", argv[3]);
    }
    SDL_FreeSurface(shown);
    return result;
  }
  if (cmd == "click" && (argc == 5 || (argc == 6 && std::string(argv[5]) == "right"))) {
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const unsigned button = argc == 6 ? Button3 : Button1;
    // A real pointer move (enter and motion events), then the button.
    XWarpPointer(display, None, w, 0, 0, 0, 0, x, y);
    XFlush(display);
    usleep(100000);
    sendButton(w, ButtonPress, x, y, button);
    usleep(100000);
    sendButton(w, ButtonRelease, x, y, button);
    return 0;
  }
  if (cmd == "key" && argc == 4) {
    const KeySym sym = XStringToKeysym(argv[3]);
    if (sym == NoSymbol) return usage();
    sendKey(w, KeyPress, sym);
    usleep(50000);
    sendKey(w, KeyRelease, sym);
    return 0;
  }
  if (cmd == "close" && argc == 3) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &e);
    XFlush(display);
    return 0;
  }
  if (cmd == "disconnect" && argc == 3) {
    // What xkill does: the server closes the window's client's connection,
    // as when the session ends under a running program.
    XKillClient(display, w);
    XSync(display, False);
    return 0;
  }
  return usage();
}
