#include "support/Sounds.h"

#include "services/audio/SoundControler.h"
#include "core/FrameClock.h"

std::vector<std::string> takePlayedSounds(const platform::recording::RecordingPlatform& rp, std::size_t& seen) {
  std::vector<std::string> out;
  const auto& calls = rp.calls();
  if (calls.size() < seen) seen = 0;
  for (std::size_t i = seen; i < calls.size(); ++i) {
    if (calls[i].name == "play" && !calls[i].ignored) out.push_back(rp.soundPath(std::stoi(calls[i].args[0])));
  }
  seen = calls.size();
  return out;
}

void nextUpdateStep() {
  ++updateStepCount;
  SoundControler::getInstance()->update();
}
