// What the executables run: a scene is set up once and then stepped once per
// displayed frame. The demo scene stands here until the game shell takes
// its place behind the same two calls.
#pragma once

namespace app {

class Scene {
 public:
  virtual ~Scene() = default;
  // Once, after the platform is up. false ends the run.
  virtual bool init() = 0;
  // One displayed frame: update and draw into the cleared frame (the runner
  // presents it). false ends the run.
  virtual bool frame() = 0;
};

}  // namespace app
