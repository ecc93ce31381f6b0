#include "app/RandomPlay.h"

#include <algorithm>

#include "platform/Keys.h"

namespace app {

namespace {

using namespace platform::keys;

constexpr int kDirections[] = {kLeft, kRight, kUp, kDown};

ScriptEvent event(ScriptEvent::Kind kind, int a = 0, int b = 0) {
  ScriptEvent e;
  e.kind = kind;
  e.a = a;
  e.b = b;
  return e;
}

ScriptEvent key(ScriptEvent::Kind kind, int code) { return event(kind, code); }

}  // namespace

RandomPlay::RandomPlay(std::uint64_t seed) : rng(seed) {}

int RandomPlay::below(int n) { return n <= 1 ? 0 : static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }
int RandomPlay::between(int lo, int hi) { return lo + below(hi - lo + 1); }
bool RandomPlay::chance(int percent) { return below(100) < percent; }

void RandomPlay::tap(long at, int code, int length) {
  add(at, key(ScriptEvent::KeyDown, code));
  add(at + std::max(1, length), key(ScriptEvent::KeyUp, code));
}

void RandomPlay::hold(long from, long to, int code) { tap(from, code, static_cast<int>(to - from)); }

void RandomPlay::click(long at, int button, int x, int y) {
  add(at, event(ScriptEvent::Move, x, y));
  add(at + 1, event(ScriptEvent::Press, button));
  add(at + 3, event(ScriptEvent::Release, button));
}

void RandomPlay::sortQueue() {
  std::stable_sort(queue.begin(), queue.end(), [](const Timed& l, const Timed& r) { return l.at < r.at; });
}

std::vector<ScriptEvent> RandomPlay::next(Scene now) {
  std::vector<ScriptEvent> out;
  if (!started || now != scene) {
    // A new scene: what the last one held is let go, its plan dropped.
    for (int code : held) {
      if (code < 0) {
        out.push_back(event(ScriptEvent::Release, -code));
      } else {
        out.push_back(key(ScriptEvent::KeyUp, code));
      }
    }
    held.clear();
    queue.clear();
    scene = now;
    started = true;
    inScene = 0;
    busyUntil = 0;
    ++entries[static_cast<int>(scene)];
    if (scene == Scene::Menu) menuBudget = between(60, 480);
  }
  if (queue.empty() && inScene >= busyUntil) {
    plan(scene);
    sortQueue();
  }
  while (!queue.empty() && queue.front().at <= inScene) {
    const ScriptEvent& e = queue.front().event;
    switch (e.kind) {
      case ScriptEvent::KeyDown:
        held.insert(e.a);
        break;
      case ScriptEvent::KeyUp:
        held.erase(e.a);
        break;
      case ScriptEvent::Press:
        held.insert(-e.a);
        break;
      case ScriptEvent::Release:
        held.erase(-e.a);
        break;
      default:
        break;
    }
    out.push_back(e);
    queue.pop_front();
  }
  ++inScene;
  ++frames[static_cast<int>(scene)];
  return out;
}

void RandomPlay::plan(Scene s) {
  switch (s) {
    case Scene::Title:
      planTitle();
      break;
    case Scene::Field:
      planField();
      break;
    case Scene::Menu:
      planMenu();
      break;
    case Scene::Event:
      planEvent();
      break;
  }
}

void RandomPlay::planTitle() {
  // A moment to look, then the start: a click anywhere, Z or Enter.
  const long t = inScene + between(10, 120);
  const int how = below(4);
  if (how < 2)
    click(t, SDL_BUTTON_LEFT, between(0, 1279), between(0, 719));
  else
    tap(t, how == 2 ? kZ : kEnter);
}

void RandomPlay::planField() {
  const long t = inScene;
  const int r = below(100);
  if (r < 38) {
    // A walk or a run, jumping now and then, striking at what comes,
    // trying the doors she passes (the up key held for a moment) and
    // speaking to whoever she stops by.
    // She keeps to her way for a while, so that she crosses the maps to
    // their ends, where the doors are.
    if (chance(30)) headingRight = !headingRight;
    const int dir = headingRight ? kRight : kLeft;
    const long length = chance(25) ? between(240, 600) : between(30, 240);
    hold(t, t + length, dir);
    for (long at = t + between(5, 60); at < t + length; at += between(20, 120)) {
      const int jump = between(3, 26);
      hold(at, at + jump, kC);
      at += jump;
    }
    if (chance(35)) tap(t + below(static_cast<int>(length)), kX);
    if (chance(25)) tap(t + below(static_cast<int>(length)), kUp, between(12, 30));
    const int after = below(100);
    if (after < 35)
      tap(t + length + 2, kUp, between(12, 30));
    else if (after < 65)
      tap(t + length + 2, kZ);
    waitUntil(t + length + between(1, 40));
  } else if (r < 50) {
    // A fight: turn, then a flurry of strokes, now and then the other
    // attack keys or Z and X together.
    if (chance(60)) tap(t, chance(50) ? kLeft : kRight, between(2, 6));
    long at = t + 8;
    for (int n = between(3, 12); n > 0; --n) {
      const int r2 = below(100);
      if (r2 < 70) {
        tap(at, kX, between(2, 5));
      } else if (r2 < 82) {
        tap(at, kD, between(2, 5));
      } else {
        tap(at, kZ, 4);
        tap(at, kX, 4);
      }
      at += between(6, 22);
    }
  } else if (r < 59) {
    // A skill: a direction held with an attack key, short or charged, or
    // the shift skills with a direction.
    const long length = between(10, 50);
    if (chance(25)) {
      const long shift = between(20, 150);
      hold(t, t + shift, kLeftShift);
      if (chance(70)) hold(t + 1, t + shift, kDirections[below(4)]);
    } else {
      if (chance(75)) hold(t, t + length, kDirections[below(4)]);
      const int attacks[] = {kZ, kX, kD};
      hold(t + 2, t + 2 + between(2, 40), attacks[below(3)]);
    }
  } else if (r < 74) {
    // Talk to whoever is near, or a door (the up key held for a moment).
    if (chance(55))
      tap(t, chance(85) ? kZ : kEnter);
    else
      tap(t, kUp, between(12, 30));
    waitUntil(t + between(20, 60));
  } else if (r < 79) {
    // Crouch, and sometimes drop through the floor.
    const long length = between(10, 60);
    hold(t, t + length, kDown);
    if (chance(50)) tap(t + length / 2, kC, between(3, 8));
  } else if (r < 87) {
    // The game menu, by its key or a right click, asked again while it
    // does not open (in mid-air, say); the menu's scene drops the rest.
    for (long at = t; at < t + 120; at += 40) {
      if (chance(70))
        tap(at, kSpace);
      else
        click(at, SDL_BUTTON_RIGHT, between(0, 1279), between(0, 719));
    }
  } else if (r < 95) {
    // Stand and look.
    waitUntil(t + between(10, 90));
  } else {
    // The pointer wanders; a left click.
    click(t, SDL_BUTTON_LEFT, between(0, 1279), between(0, 719));
  }
}

void RandomPlay::planMenu() {
  const long t = inScene;
  if (inScene >= menuBudget) {
    // Enough looking: leave by Escape, a right click or X (which steps
    // back out of a page first), until the field is back.
    const int how = below(3);
    if (how == 0)
      tap(t, kEscape);
    else if (how == 1)
      click(t, SDL_BUTTON_RIGHT, between(0, 1279), between(0, 719));
    else
      tap(t, kX);
    waitUntil(t + between(15, 30));
    return;
  }
  const long at = t + between(4, 24);
  const int r = below(100);
  if (r < 55) {
    tap(at, kDirections[below(4)], between(2, 5));
  } else if (r < 73) {
    tap(at, kZ);
  } else if (r < 85) {
    tap(at, kX);
  } else if (r < 93) {
    click(at, SDL_BUTTON_LEFT, between(0, 1279), between(0, 719));
  } else if (r < 97) {
    add(at, event(ScriptEvent::Wheel, chance(50) ? 1 : -1));
  } else {
    hold(at, at + between(20, 40), kDirections[below(4)]);
  }
}

void RandomPlay::planEvent() {
  const long t = inScene;
  const long at = t + between(8, 40);
  if (inScene > 1800) {
    // A long stay (a shop, a chooser): back out by every way there is.
    const int keys[] = {kX, kEscape, kZ};
    const int how = below(4);
    if (how == 3)
      click(at, SDL_BUTTON_RIGHT, between(0, 1279), between(0, 719));
    else
      tap(at, keys[how]);
    return;
  }
  const int r = below(100);
  if (r < 60) {
    tap(at, kZ);
  } else if (r < 74) {
    tap(at, kDirections[below(4)]);
  } else if (r < 81) {
    tap(at, kX);
  } else if (r < 86) {
    click(at, SDL_BUTTON_LEFT, between(0, 1279), between(0, 719));
  } else if (r < 90) {
    click(at, SDL_BUTTON_RIGHT, between(0, 1279), between(0, 719));
  } else if (r < 95) {
    // Hurry the scene on.
    hold(at, at + between(30, 120), kLeftCtrl);
  } else {
    waitUntil(at);
  }
}

}  // namespace app
