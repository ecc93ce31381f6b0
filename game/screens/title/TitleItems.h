// The items of the title screen. Each decides by itself, from the screen's
// stage and frame count and its own counter, when to show, move and fade.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GUI.h"
#include "gui/GUIShapes.h"

class HomeMenu;

// Marsaglia's xorshift128; each result is the new w divided by 10.
struct XorShift128 {
  std::uint32_t x, y, z, w;
  std::uint32_t next();
};

// The two fixed-seed sources of the title effects: the logo overlays and the
// ripple grid. Reproducible from program start; tests reseed them.
XorShift128& titleOverlayRandom();
XorShift128& titleGridRandom();
void resetTitleRandoms();

// Title items know whether they are registered for drawing: their steps
// depend on it.
class TitleImage : public GUIImage {
 public:
  TitleImage(GUI* owner, const std::string& file);
  void show() override;
  void hide() override;
  void showFrame(int n) override;
  // The centre on the screen.
  void setPosition(double px, double py);

  bool shown = false;
};

class TitleDxImage : public GUIDxImage {
 public:
  TitleDxImage(GUI* owner, int layer) : GUIDxImage(owner, layer) {}
  void show() override;
  void hide() override;

  bool shown = false;
};

class GUII_QZLogoImg : public TitleImage {
 public:
  GUII_QZLogoImg(HomeMenu* home, const std::string& file, int imageIndex);
  std::int32_t update(std::int32_t phase) override;

  std::int32_t imageIndex;

 private:
  HomeMenu* home;
};

class GUII_QZLogoImg_Stripe : public TitleDxImage {
 public:
  explicit GUII_QZLogoImg_Stripe(HomeMenu* home);
  std::int32_t update(std::int32_t phase) override;
  DrawObj_stripedRect& stripe() { return *shape; }

 private:
  HomeMenu* home;
  std::shared_ptr<DrawObj_stripedRect> shape;
};

class GUII_MLogoSky : public TitleImage {
 public:
  explicit GUII_MLogoSky(HomeMenu* home);
  std::int32_t update(std::int32_t phase) override;

 private:
  HomeMenu* home;
};

class GUII_MLogo0 : public TitleImage {
 public:
  explicit GUII_MLogo0(HomeMenu* home);
  std::int32_t update(std::int32_t phase) override;

 private:
  HomeMenu* home;
};

class GUII_MLogo1 : public TitleImage {
 public:
  explicit GUII_MLogo1(HomeMenu* home);
  std::int32_t update(std::int32_t phase) override;

 private:
  HomeMenu* home;
};

class GUII_MLogo1OVR : public TitleImage {
 public:
  GUII_MLogo1OVR(HomeMenu* home, int overlayIndex);
  std::int32_t update(std::int32_t phase) override;

  std::int32_t overlayIndex;
  std::int32_t flickerTimer = 0;

 private:
  HomeMenu* home;
};

class GUII_Bkg_MainTitle : public TitleImage, public MeshedImageSetter {
 public:
  explicit GUII_Bkg_MainTitle(HomeMenu* home);
  std::int32_t update(std::int32_t phase) override;
  // The cells of the mesh, each stretched into its place and clipped to its
  // window.
  bool drawImage() override;

 private:
  HomeMenu* home;
};

class GUII_Bkg_MainTitleM : public TitleDxImage {
 public:
  explicit GUII_Bkg_MainTitleM(HomeMenu* home);
  std::int32_t update(std::int32_t phase) override;

  // Negative: updates until the cell lights; 0: dark; positive: age in the
  // bits above the low byte, lifetime in the low byte.
  std::vector<std::int32_t> cells;
  std::int32_t cellWidth = 20;
  std::int32_t cellHeight = 20;
  std::int32_t columns = 1280 / 20;
  std::int32_t rows = 720 / 20;
  std::int32_t waveTimer = -100;

 private:
  HomeMenu* home;
};

// The outlines of the lit cells of the ripple grid.
class DrawObj_MainTitleM : public DxImage::DxDrawObj {
 public:
  DrawObj_MainTitleM(GUII_Bkg_MainTitleM* item, int colour);
  int draw() override;

  GUII_Bkg_MainTitleM* item;
  int colour;
};

class GUII_Title1Whiteout : public TitleDxImage {
 public:
  explicit GUII_Title1Whiteout(HomeMenu* home);
  std::int32_t update(std::int32_t phase) override;
  DrawObj_stripedRect& stripe() { return *shape; }

 private:
  HomeMenu* home;
  std::shared_ptr<DrawObj_stripedRect> shape;
};

class GUII_Title1PressStart : public GUIText {
 public:
  explicit GUII_Title1PressStart(HomeMenu* home);
  std::int32_t update(std::int32_t phase) override;
  void show() override;
  void hide() override;

  bool shown = false;
  std::int32_t targetY;

 private:
  HomeMenu* home;
};
