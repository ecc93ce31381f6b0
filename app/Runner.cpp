#include "app/Runner.h"

#include "platform/Log.h"

namespace app {

bool startPlatform(const platform::sdl::SdlOptions& options) {
  platform::install(platform::sdl::makeSdlServices(options));
  platform::WindowConfig cfg;
  cfg.captionCp932 = "みずうみのうた";
  if (!platform::system().init(cfg)) {
    platform::uninstall();
    return false;
  }
  if (!platform::fonts().addFontFile("font/uzura.ttf"))
    logLine("フォントの読み込みに失敗しました。デフォルトのフォントで起動します。");
  platform::fonts().setDefaultFont("うずらフォント", 20, 3);
  platform::system().setBackgroundColor(1, 1, 1);
  return true;
}

void stopPlatform() {
  if (platform::services().system) platform::system().shutdown();
  platform::uninstall();
}

bool answerCloseRequest() {
  auto& sys = platform::system();
  if (!sys.closeRequested()) return false;
  if (!sys.isWindowed()) return true;
  switch (sys.askYesNo("本当に終了しますか？", "ゲーム終了確認")) {
    case platform::Answer::Yes:
      return true;
    case platform::Answer::No:
      sys.resetCloseRequest();
      return false;
    default:
      return false;  // the request stands; asked again next frame
  }
}

long runScene(Scene& scene, const RunHooks& hooks) {
  auto& sys = platform::system();
  if (!scene.init()) return 0;
  long n = 0;
  while (hooks.maxFrames < 0 || n < hooks.maxFrames) {
    if (hooks.beforeMessages) hooks.beforeMessages(n);
    if (sys.processMessages() != 0) break;
    sys.clearScreen();
    bool goOn = scene.frame();
    if (hooks.afterDraw) hooks.afterDraw(n);
    ++n;
    if (!goOn) break;
    sys.present();
    sys.waitFrame();
  }
  return n;
}

}  // namespace app
