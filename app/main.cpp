// The game executable: lakesong [OPTIONS] [GAME_ROOT] (lakesong --help).
// Starts the platform and runs the game in a window (headless when
// SDL_VIDEODRIVER names the offscreen or dummy driver). --help, --version
// and a bad command line answer before anything is started.
#include "platform/Services.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "core/CommandLine.h"
#include "data/FatalDataError.h"
#include "platform/Log.h"
#include "platform/System.h"
#include "platform/sdl/SdlEndSignals.h"
#include "platform/sdl/SdlServices.h"
#include "game/GameMain.h"

int main(int argc, char** argv) {
  // First: a signal during the start-up ends the game as one in play does.
  platform::sdl::EndSignals endSignals;
  app::GameCommand command;
  if (const std::string why = app::parseGameCommand(std::vector<std::string>(argv + 1, argv + argc), command);
      !why.empty())
    return app::badCommandLine("lakesong", why);
  if (command.action == app::GameCommand::Action::Help) {
    std::cout << app::gameUsage();
    return cli::finishOutput("lakesong", 0);
  }
  if (command.action == app::GameCommand::Action::Version) {
    std::cout << app::versionLine("lakesong") << "\n";
    if (const std::string game = app::gameVersionLine(command.root); !game.empty()) std::cout << game << "\n";
    return cli::finishOutput("lakesong", 0);
  }
  if (const std::string why = app::enterGameRoot(command.root); !why.empty())
    return app::badCommandLine("lakesong", why);
  if (const std::string why = app::checkGameRoot(command.root); !why.empty()) {
    std::cerr << "lakesong: " << why << std::endl;
    return 1;
  }
  // The choice of the save folder is traced.
  platform::setVerbose(command.verbose);
  if (const std::string why = app::chooseSaveFolder(); !why.empty()) {
    std::cerr << "lakesong: " << why << std::endl;
    return 1;
  }
  if (platform::endRequest()) return 0;

  platform::install(platform::sdl::makeSdlServices(platform::sdl::SdlOptions{}));
  int code = 0;
  try {
    // -1: the platform did not start (SDL's reason is logged).
    code = startGame({}, command.windowed) < 0 ? 1 : 0;
  } catch (const FatalDataError& e) {
    // Data the game cannot go on without: say which, and stop.
    logLine(e.what());
    // The library goes now: what the game still holds must not release into it.
    gameMain.quit();
    code = 1;
  }
  tearDownGame();
  platform::uninstall();
  return code;
}
