// Automated headless runs: lakesong-autoplay --root DIR [--frames N]
// [--input FILE | --random SEED] [--rss-every N] [--shot FRAME:FILE.png]...
// [--answer-quit yes|no] [--fullscreen | --window] [--verbose]
// (lakesong-autoplay --help)
#include "platform/Services.h"
#include "app/AutoplayReports.h"
#include "app/InputScript.h"
#include "app/Launch.h"
#include "app/RandomPlay.h"
#include "core/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/FatalDataError.h"
#include "platform/Graphics.h"
#include "platform/Log.h"
#include "platform/System.h"
#include "platform/sdl/SdlEndSignals.h"
#include "platform/sdl/SdlServices.h"
#include "game/GameMain.h"

namespace {

const char* const kProgram = "lakesong-autoplay";

int usage(const std::string& why) { return app::badCommandLine(kProgram, why); }

const char* const kHelp =
    "Usage: lakesong-autoplay --root DIR [OPTIONS]\n"
    "Plays the game in DIR headless (no window, dummy sound, a clock of 1000/60 ms\n"
    "a frame) for tests and screenshots, with diagnostic lines on standard output.\n"
    "\n"
    "Options:\n"
    "  --root DIR              the game root (required)\n"
    "  --frames N              frames to show (default 600)\n"
    "  --input FILE            scripted input, one event per line (README.md)\n"
    "  --random SEED           random but plausible play instead of an input script\n"
    "  --rss-every N           report the resident memory every N frames\n"
    "  --shot FRAME:FILE.png   save frame FRAME as a PNG (may be given many times)\n"
    "  --answer-quit yes|no    the answer of every yes/no box (default yes)\n"
    "  --fullscreen, --window  the window mode the game starts in (default: window)\n"
    "  --verbose               also write the developer traces\n"
    "  --help                  show this help and exit\n"
    "  --version               show the version and exit\n"
    "\n"
    "Exit status: 0 when the run ends, 1 when the game cannot start or a\n"
    "screenshot was not written, 2 for a bad command line or input script.\n";

// A line that holds a path from the command line: those are in the
// locale's encoding (UTF-8), not CP932, so they skip the log's conversion.
void sayUtf8(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Whether a count option's value is a whole number of at least `least`.
bool parseCount(const char* v, long least, long& out) {
  char* end = nullptr;
  out = std::strtol(v, &end, 10);
  return end && end != v && !*end && out >= least;
}

struct AutoplayOptions {
  enum class Action { Play, Help, Version };
  Action action = Action::Play;
  bool verbose = false;
  // The window mode the game starts in, as the game's own options set it
  // (headless, it is what the configuration page and the reports show).
  bool windowed = true;
  std::string root, inputFile;
  long frames = 600;
  long rssEvery = 0;
  std::optional<app::RandomPlay> randomPlay;
  // The screenshots to save, by frame.
  std::map<long, std::vector<std::string>> shots;
  platform::sdl::SdlOptions sdl;
};

// The command line into `o`; what is wrong with it, or empty.
std::string parseOptions(int argc, char** argv, AutoplayOptions& o) {
  o.sdl.headless = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // The options without a value. Every argument is read, so that a wrong
    // one beside --help or --version is refused too; --help wins.
    if (a == "--help" || a == "--version") {
      if (o.action != AutoplayOptions::Action::Help)
        o.action = a == "--help" ? AutoplayOptions::Action::Help : AutoplayOptions::Action::Version;
      continue;
    }
    if (a == "--verbose" || a == "--fullscreen" || a == "--window") {
      if (a == "--verbose")
        o.verbose = true;
      else
        o.windowed = a == "--window";
      continue;
    }
    static const char* const valued[] = {"--root", "--frames", "--random", "--rss-every", "--input", "--shot",
                                         "--answer-quit"};
    if (std::find(std::begin(valued), std::end(valued), a) == std::end(valued))
      return app::unknownOption(kProgram, a);
    const char* v = i + 1 < argc ? argv[++i] : nullptr;
    if (!v) return "missing value after " + a;
    if (a == "--root") {
      o.root = v;
    } else if (a == "--frames") {
      char* end = nullptr;
      o.frames = std::strtol(v, &end, 10);
      if (!end || *end || o.frames < 0) return "bad frame count";
    } else if (a == "--random") {
      char* end = nullptr;
      const unsigned long long seed = std::strtoull(v, &end, 10);
      if (!end || end == v || *end || *v == '-') return "bad --random seed";
      o.randomPlay.emplace(seed);
    } else if (a == "--rss-every") {
      if (!parseCount(v, 1, o.rssEvery)) return "bad --rss-every";
    } else if (a == "--input") {
      o.inputFile = std::filesystem::absolute(v).string();
    } else if (a == "--shot") {
      std::string s = v;
      auto colon = s.find(':');
      const std::string number = colon == std::string::npos ? std::string() : s.substr(0, colon);
      char* end = nullptr;
      long f = number.empty() ? -1 : std::strtol(number.c_str(), &end, 10);
      if (f < 0 || !end || *end || colon + 1 >= s.size()) return "bad --shot " + s;
      // Paths are taken from where we were started, not from the root.
      o.shots[f].push_back(std::filesystem::absolute(s.substr(colon + 1)).string());
    } else if (a == "--answer-quit") {
      std::string s = v;
      if (s != "yes" && s != "no") return "--answer-quit takes yes or no";
      o.sdl.headlessAnswer = s == "yes" ? platform::Answer::Yes : platform::Answer::No;
    }
  }
  if (o.action != AutoplayOptions::Action::Play) return std::string();
  if (o.root.empty()) return "--root is required";
  if (o.randomPlay && !o.inputFile.empty()) return "--input and --random exclude each other";
  if (!o.shots.empty() && o.shots.rbegin()->first >= o.frames)
    return "--shot " + std::to_string(o.shots.rbegin()->first) + " is past the last frame shown (" +
           std::to_string(o.frames - 1) + ")";
  return std::string();
}

// What the last frame showed, for random play.
app::RandomPlay::Scene sceneNow() {
  using Scene = app::RandomPlay::Scene;
  switch (gameMain.getStateKind()) {
    case GameMain::FIELD:
      return gameMain.isMenuOpen() ? Scene::Menu : Scene::Field;
    case GameMain::EVENT_MAIN:
    case GameMain::EVENT_SUB:
      return Scene::Event;
    default:
      return Scene::Title;
  }
}

// The input of frame n: random play's, or the script's with its map moves.
void feedFrame(long n, std::optional<app::RandomPlay>& randomPlay, const app::Script& script) {
  if (randomPlay) app::pushEvents(randomPlay->next(sceneNow()));
  auto it = script.find(n);
  if (it == script.end()) return;
  app::pushEvents(it->second);
  for (const app::ScriptEvent& e : it->second) {
    // Dropped onto the ground and back to the field, as moveMap(name, x, y, 1, 1) does.
    if (e.kind == app::ScriptEvent::MoveMap)
      gameMain.requestMapChange({.mapName = e.text, .x = e.a, .y = e.b, .downFlag = true, .toField = true});
  }
}

// Saves the screenshots of frame n, if any, after the field's report; false
// when one could not be saved.
bool saveShots(long n, std::map<long, std::vector<std::string>>& shots) {
  auto it = shots.find(n);
  if (it == shots.end()) return true;
  if (const std::string line = app::report::fieldLine(n); !line.empty()) logLine(line);
  bool ok = true;
  for (const std::string& path : it->second) {
    const bool saved = platform::graphics().saveScreenPng(path);
    ok = ok && saved;
    sayUtf8("autoplay: frame " + std::to_string(n) + (saved ? " saved " : " could not save ") + path);
  }
  shots.erase(it);
  return ok;
}

// Runs the game; false, with the reason logged, when it did not start or
// its data could not be read.
bool runGame(const GameMain::LoopHooks& hooks, bool windowed) {
  try {
    if (startGame(hooks, windowed) >= 0) return true;
    logLine("autoplay: the platform did not start");
  } catch (const FatalDataError& e) {
    logLine(e.what());
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // First: a signal during the start-up ends the run as one in play does.
  platform::sdl::EndSignals endSignals;
  std::setlocale(LC_CTYPE, "");
  AutoplayOptions o;
  if (const std::string why = parseOptions(argc, argv, o); !why.empty()) return usage(why);
  if (o.action == AutoplayOptions::Action::Help) {
    std::cout << kHelp;
    return cli::finishOutput(kProgram, 0);
  }
  if (o.action == AutoplayOptions::Action::Version) {
    std::cout << app::versionLine(kProgram) << "\n";
    if (const std::string game = app::gameVersionLine(o.root); !game.empty()) std::cout << game << "\n";
    return cli::finishOutput(kProgram, 0);
  }
  app::Script script;
  if (!o.inputFile.empty()) {
    std::ifstream in(o.inputFile);
    std::string error;
    if (!in) return usage("cannot read " + o.inputFile);
    if (!app::parseScript(in, script, error)) return usage(o.inputFile + " " + error);
  }
  if (const std::string why = app::enterGameRoot(o.root); !why.empty()) return usage(why);
  if (const std::string why = app::checkGameRoot(o.root); !why.empty()) {
    std::cerr << kProgram << ": " << why << std::endl;
    return 1;
  }
  // The choice of the save folder is traced.
  platform::setVerbose(o.verbose);
  if (const std::string why = app::chooseSaveFolder(); !why.empty()) {
    std::cerr << kProgram << ": " << why << std::endl;
    return 1;
  }
  if (platform::endRequest()) return 0;

  platform::install(platform::sdl::makeSdlServices(o.sdl));
  bool shotsOk = true;
  app::report::FrameWatch watch;
  GameMain::LoopHooks hooks;
  hooks.maxFrames = o.frames;
  hooks.beforeMessages = [&](long n) { feedFrame(n, o.randomPlay, script); };
  hooks.afterDraw = [&](long n) {
    if (o.rssEvery > 0 && (n % o.rssEvery == 0 || n == o.frames - 1)) logLine(app::report::memoryLine(n));
    if (const std::string music = watch.afterFrame(n); !music.empty()) logLine(music);
    shotsOk = saveShots(n, o.shots) && shotsOk;
  };
  if (!runGame(hooks, o.windowed)) {
    tearDownGame();
    platform::uninstall();
    return 1;
  }
  // The game may quit before a frame that was to be saved.
  for (const auto& [n, paths] : o.shots) {
    for (const std::string& path : paths) sayUtf8("autoplay: frame " + std::to_string(n) + " was not shown, could not save " + path);
    shotsOk = false;
  }
  if (o.randomPlay) logLine(app::report::randomPlayLine(*o.randomPlay, watch.mapsEntered()));
  for (const std::string& line : app::report::endLines()) logLine(line);
  // The sound control is read above: torn down only now.
  tearDownGame();
  platform::uninstall();
  return shotsOk ? 0 : 1;
}
