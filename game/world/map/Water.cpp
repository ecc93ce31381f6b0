#include "game/world/map/Water.h"

#include <algorithm>
#include <cmath>

#include "game/world/actors/Mover.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "platform/Graphics.h"
#include "platform/Types.h"
#include "services/graphics/Camera.h"
#include "services/graphics/HandleImage.h"
#include "services/audio/SoundControler.h"

namespace {

struct WaterPictures {
  const char* body;
  const char* wave;
};

constexpr WaterPictures kPictures[] = {
    {"water.png", "wave.png"},
    {"water_poison.png", "wave_poison.png"},
    {"water_gas.png", "wave_gas.png"},
    {"water_haieki.png", "wave_haieki.png"},
};

}  // namespace

Water::Water(const WaterData& record)
    : MapObject(record),
      height(record.height),
      width(record.width),
      viscosity(record.viscosity),
      waterType(record.waterType) {
  if (waterType < 0 || waterType > 3) return;
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  const WaterPictures& names = kPictures[waterType];
  ImageData* bodyRecord = facade->getImageData(false, "image/C/obj/", names.body);
  ImageData* waveRecord = facade->getImageData(false, "image/C/obj/", names.wave);
  if (!bodyRecord || !waveRecord) return;
  bodyRecord->load();
  waveRecord->load();
  body = std::make_unique<HandleImage>(*bodyRecord, 1999);
  wave = std::make_unique<HandleImage>(*waveRecord, 1999);
}

Water::~Water() = default;

bool Water::testMover(Mover& m) {
  std::shared_ptr<Mover> owner = m.weak_from_this().lock();
  Mover* mover = &m;
  const Coordinates p = mover->getPos();
  const int h = mover->body().footHeight;
  const double half = h * 0.5;
  const double foot = p.y - half;
  if (p.x < x || p.x > x + width || foot < y || foot > y + height) return false;
  const double surface = y + height;
  const double before = mover->physics().submergedRate;
  // A body without height cannot be partly under: it is in or out.
  double rate = 1.0;
  if (surface <= p.y + half && h > 0) rate = (surface - foot) / h;
  mover->motion().wadeIn(weak_from_this(), rate);
  if ((before < 0.5 && rate > 0.5) || (before > 0.5 && rate < 0.5))
    SoundControler::getInstance()->playSE("dive", false, false, owner);
  return true;
}

std::vector<int> Water::waveTileOffsets(float ax, float bx, double zoom) {
  std::vector<int> offsets;
  const int start = static_cast<int>(ax);
  int tileX = start;
  while (bx - 5 > tileX) {
    offsets.push_back(tileX - start);
    // Each tile moves on at least one pixel, so a tiny zoom cannot stall the loop.
    tileX = std::max(tileX + 1, static_cast<int>(tileX + 100 * zoom));
  }
  return offsets;
}

void Water::draw() {
  if (!body || !wave) return;
  std::shared_ptr<Camera> camera = Camera::getInstance();
  const double zoom = camera->zoom;
  const Point<float> a = camera->worldToScreen(x, y + height, 1.0);
  const Point<float> b = camera->worldToScreen(x + width, y, 1.0);
  const float w = static_cast<float>(zoom * 15);
  if (a.x > platform::kScreenWidth || a.y > platform::kScreenHeight || b.x < 0 || b.y < 0) return;
  platform::Graphics& g = platform::graphics();
  g.setSampling(platform::Sampling::Bilinear);
  const float z = static_cast<float>(zoom);
  g.drawStretched(a.x, a.y - w + 50 * z, b.x, b.y, body->handle, true);
  const int start = static_cast<int>(a.x);
  for (int offset : waveTileOffsets(a.x, b.x, zoom)) {
    const float tx = static_cast<float>(start + offset);
    g.drawStretched(tx, a.y - w, tx + 100 * z, a.y - w + 50 * z, wave->handle, true);
  }
  g.setSampling(platform::Sampling::Nearest);
}
