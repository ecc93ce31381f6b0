#include "ItemFixture.h"

#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/GameMain.h"
#include "gui/WindowImage.h"
#include "game/screens/itemmenu/ItemPresentation.h"
#include "platform/Services.h"
#include "support/GameReset.h"
#include "support/Records.h"
#include "support/Sounds.h"

namespace {

SolidDataFacade::Tables& tables() { return SolidDataFacade::getInstance()->tables(); }

template <class Rec>
Rec& fill(Rec& r, const std::string& name, int kind) {
  r.name = name;
  r.kind = kind;
  r.iconName = name + ".png";
  r.explanation = name + "の説明";
  r.price = 100;
  r.sellPrice = 40;
  addPicture("image/I/icon/", r.iconName, 1, 24, 24);
  return r;
}

}  // namespace

void ItemFixture::SetUp() {
  rp = platform::recording::installRecording();
  resetGameState();
  installItemPresenter(gameMain.plays());
  // The items are equipped and used in a play.
  beginEmptyPlay();
  for (const char* font : {"ITEM", "ITEM_NAME", "GUI"}) addFont(font, 0, 0, 20);
  addPicture("image/I/icon/", "empty.png", 1, 24, 24);
  addPicture("image/UI/menu/", "equip_icon.png", 1, 48, 48);
  addSE("equip", "equip.ogg");
  addSE("disarm", "disarm.ogg");
}

void ItemFixture::TearDown() {
  resetGameState();
  platform::uninstall();
}

SwordData& ItemFixture::sword(const std::string& name, int atk, int max) {
  SwordData& r = fill(tables().swordData[name], name, ITEM_SWORD);
  r.ATK = atk;
  r.MAX = max;
  r.SPD = 3;
  r.LEN = 40;
  r.scriptName = "null";
  addPicture("image/I/w/", name + ".png", 4, 64, 16);
  refreshItemTable();
  return r;
}

StarData& ItemFixture::star(const std::string& name) {
  StarData& r = fill(tables().starData[name], name, ITEM_STAR);
  refreshItemTable();
  return r;
}

AcceData& ItemFixture::accessory(const std::string& name) {
  AcceData& r = fill(tables().acceData[name], name, ITEM_ACCE);
  refreshItemTable();
  return r;
}

EtcData& ItemFixture::etc(const std::string& name, const std::string& explanation) {
  EtcData& r = fill(tables().etcData[name], name, ITEM_ETC);
  r.explanation = explanation;
  refreshItemTable();
  return r;
}

ImportantData& ItemFixture::important(const std::string& name) {
  ImportantData& r = fill(tables().importantData[name], name, ITEM_IMP);
  refreshItemTable();
  return r;
}

ConsumeData& ItemFixture::consume(const std::string& name, const std::string& script) {
  ConsumeData& r = fill(tables().consumeData[name], name, ITEM_CONSUME);
  r.luaFileName = script;
  refreshItemTable();
  return r;
}

void ItemFixture::refreshItemTable() { SolidDataFacade::getInstance()->buildItemTable(); }

std::vector<std::wstring> ItemFixture::rowsOf(const WindowImage& window) {
  std::vector<std::wstring> rows;
  for (const auto& row : window.rows) {
    std::wstring text;
    for (const auto& element : row->elements) {
      if (auto* t = dynamic_cast<TextElement*>(element.get())) {
        for (std::size_t i = 0; i < t->getLines().size(); ++i) text += (i ? L"\n" : L"") + t->getLines()[i];
      } else {
        text += L"[icon]";
      }
    }
    rows.push_back(text);
  }
  return rows;
}

int ItemFixture::colourOf(const WindowImage& window, std::size_t i) {
  auto* t = dynamic_cast<TextElement*>(window.rows.at(i)->elements.at(0).get());
  return t ? t->getColour() : -2;
}

std::vector<std::string> ItemFixture::takePlayed() { return takePlayedSounds(*rp, playedSeen); }
