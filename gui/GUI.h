// A screen of named items: the input of UI plus maps of pictures,
// procedural shapes and texts by name, and a map of named buttons. Every
// item follows one phase protocol (GUIItem::update) driven by the screen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "gui/UI.h"
#include "services/graphics/DxImage.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"

class GUI;

// The second base of every item of a screen.
class GUIItem {
 public:
  explicit GUIItem(GUI* owner_) : owner(owner_) {}
  virtual ~GUIItem() = default;

  // One step of the item. Phase 0 while the screen is open, 2 while it
  // closes; the item refines them with refinePhase.
  virtual std::int32_t update(std::int32_t phase) = 0;

  // The phase protocol: phase 0 with a counter below 1 becomes the first
  // opening update (1) and phase 2 with a counter of 0 or more the first
  // closing update (3); both reset the counter to 0. Returns the refined
  // phase; the item then does its work and calls advanceCounter.
  std::int32_t refinePhase(std::int32_t phase);
  // Opening phases count up, closing phases count down.
  void advanceCounter(std::int32_t phase) { counter += (phase == 0 || phase == 1) ? 1 : -1; }
  // The progress of the phase: updates since opening, or since closing began.
  std::int32_t progress(std::int32_t phase) const { return (phase == 2 || phase == 3) ? -counter : counter; }

  GUI* owner;
  std::int32_t counter = 0;
  // Set by a page's button actions (0x1 down, 0x10 up, 0x100 over, 0x1000
  // out, 0x10000 dragging) and cleared by the item that reads it.
  std::int32_t buttonState = 0;
};

class GUIImage : public Image, public GUIItem {
 public:
  // The image record of directory + file name, in screen space at depth 1.0.
  GUIImage(GUI* owner, const std::string& directory, const std::string& fileName);
  // The same from "image/UI/menu/".
  GUIImage(GUI* owner, const std::string& fileName);

  using GUIItem::update;
  using Image::update;
};

class GUIDxImage : public DxImage, public GUIItem {
 public:
  GUIDxImage(GUI* owner, int layer) : DxImage(1.0, layer), GUIItem(owner) {}

  using DxImage::update;
  using GUIItem::update;
};

class GUIText : public FontText, public GUIItem {
 public:
  // colour -1 keeps the font's colour. No overflow, no reveal sound.
  GUIText(int layer, GUI* owner, int spacingX, int spacingY, int colour, int alignment,
          const std::string& fontKey);
  GUIText(int layer, GUI* owner, int spacingX, int spacingY, int colour, int alignment, int maxColumns,
          int maxRows, const std::string& fontKey);

  using FontText::update;
  using GUIItem::update;
};

class GUI : public UI {
 public:
  GUI(bool usesKeyNavigation, bool playsSounds);
  ~GUI() override;

  // Phase 0 (open) or 2 (closing) to every stored item: images, then
  // procedural shapes, then texts, each in name order.
  void updateItems();
  void updateItemsClosing();
  // Unregisters every item from drawing and sets its counter to 0.
  void hideAllItems();
  // Raises every item's counter to at least 200: openings shorter than that
  // show their final state.
  void skipOpening();

  // The image item of that name. A missing one is reported and answered
  // with an empty pointer (and no entry is made).
  std::shared_ptr<GUIImage> getaImg(const std::string& name);

  // Read and written by name; an absent name is entered with an empty pointer.
  std::map<std::string, std::shared_ptr<GUIImage>> images;
  std::map<std::string, std::shared_ptr<GUIDxImage>> dxImages;
  std::map<std::string, std::shared_ptr<GUIText>> texts;
  // Buttons that also sit in the button table (which owns them).
  std::map<std::string, Button*> namedButtons;

 protected:
  // A name keeps pointing at its place: at the replacing button, or at
  // nothing once the table is emptied.
  void buttonReplaced(Button* old, Button* replacement) override;

 private:
  template <class F>
  void forEachItem(F&& f);
};
