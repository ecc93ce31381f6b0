#include "services/graphics/EffectImage.h"

#include "core/Anchor.h"
#include "core/Lifecycle.h"
#include "services/graphics/Image.h"
#include "core/Numbers.h"

EffectImage::EffectImage(ImageData* record, const std::string& name_, int lifetime_, bool animate_,
                         bool loop_, bool followOwner_, bool followOwnerFacing_, int layer_, int xImageBias_,
                         int yImageBias_, bool turn_, int blendMode_, bool screenSpace_, bool keep_,
                         bool freezeInEvents_, double scaleX_, double scaleY_, double rot_,
                         const std::shared_ptr<Anchor>& owner_, double depth_)
    : name(name_),
      lifetime(lifetime_),
      animate(animate_),
      loop(loop_),
      followOwner(followOwner_),
      followOwnerFacing(followOwnerFacing_),
      layer(layer_),
      owner(owner_),
      screenSpace(screenSpace_),
      depth(depth_),
      blendMode(blendMode_),
      keep(keep_),
      freezeInEvents(freezeInEvents_),
      scaleX(scaleX_),
      scaleY(scaleY_),
      xImageBias(xImageBias_),
      yImageBias(yImageBias_),
      rot(rot_),
      turn(turn_) {
  if (!record) return;
  std::shared_ptr<Anchor> pictureOwner;
  if (owner_) {
    if (followOwner) {
      pictureOwner = owner_;
    } else {
      anchorX = owner_->getPos().x;
      anchorY = owner_->getPos().y;
    }
  }
  picture = makeImage(*record, screenSpace, followOwnerFacing, pictureOwner, depth);
  picture->setHeld(!animate);
  picture->setLoop(loop);
  picture->setLayer(layer);
  if (owner_) {
    picture->x = owner_->getPos().x;
    picture->y = owner_->getPos().y;
    if (followOwnerFacing) {
      const bool left = owner_->isDrawnLeft();
      picture->facingLeft = left;
      if (left) rot = -rot;
    }
  }
  picture->scaleX = scaleX;
  picture->scaleY = scaleY;
  picture->setImageBias(xImageBias, yImageBias);
  picture->rot = rot;
  picture->setTurn(turn);
  picture->setBlendMode(blendMode);
}

double EffectImage::facingSign() const {
  if (!followOwnerFacing) return 1.0;
  std::shared_ptr<Anchor> m = owner.lock();
  return m && m->isDrawnLeft() ? -1.0 : 1.0;
}

void EffectImage::update() {
  if (finished || !picture) return;
  picture->update();
  move();
  ++age;
  if (age > lifetime) finished = true;
}

void EffectImage::draw() {
  if (finished || !picture) return;
  picture->draw();
}

void EffectImage::stepAnimation() {
  if (picture) picture->stepFrame();
}

void EffectImage::setTimedFrames(bool timed) {
  if (picture) picture->setFramePerStep(!timed);
}

void EffectImage::move() {
  if (finished || !picture) return;
  const bool inEvent = Lifecycle::current().isInCutscene();
  if (!(freezeInEvents && inEvent)) {
    x += vx;
    y += vy;
    rot += rotSpeed;
    scaleX += scaleSpeedX;
    scaleY += scaleSpeedY;
    alpha = std::min(alpha + alphaSpeed, 255.0);
  }
  std::shared_ptr<Anchor> m = owner.lock();
  double ax = anchorX, ay = anchorY;
  if (followOwner) {
    // An owner that has died leaves the offset measured from the origin.
    ax = m ? m->getPos().x : 0.0;
    ay = m ? m->getPos().y : 0.0;
  }
  const double px = ax + x;
  const double py = ay + y;
  if (m || !screenSpace) {
    picture->x = px;
    picture->y = py;
    picture->updateScreenPosition();
  } else {
    picture->screenX = static_cast<float>(px);
    picture->screenY = static_cast<float>(py);
  }
  picture->rot = rot;
  picture->scaleX = scaleX;
  picture->scaleY = scaleY;
  // Scripts may drive the opacity far below any int; it saturates.
  picture->alpha = truncToInt(alpha);
}
