// The getInfo keys that the skill and the AI host both answer, each under its
// own numbers, through one shared answerer: run against either host, every
// key must reach its own question. The values are made distinct so that a key
// mapped onto a neighbour's question shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/world/actors/Chara.h"
#include "game/world/actors/Mover.h"
#include "game/world/actors/MoverVisitor.h"
#include "game/world/actors/Player.h"
#include "game/world/map/GroundLine.h"
#include "support/CharaInside.h"

// How a host test asks and writes its answers.
struct CharaQueryHost {
  // getInfo(id, KEY) by the constant's name; the results as text.
  std::function<std::vector<std::string>(const std::string& key)> ask;
  // A number and a string as `ask` writes them.
  std::function<std::string(double)> number;
  std::function<std::string(const std::string&)> text;
};

// `chara` is the host's character (no enemy), `heroine` the live hub's
// player, and `line` a floor line sloped by 1 to 80 degrees inside an open
// chain of at least three lines, so that the chain's ends are not its own.
inline void expectSharedKeysReachTheirQuestions(const CharaQueryHost& host, Chara& chara, Player& heroine,
                                                const std::shared_ptr<GroundLine>& line) {
  using R = std::vector<std::string>;
  auto point = [&](const Coordinates& p) { return R{host.number(p.x), host.number(p.y)}; };
  heroine.motion().placeAt(Coordinates(300, 400));
  heroine.motion().moveWith(Coordinates(6, -7));
  chara.motion().placeAt(Coordinates(1500, 226));
  chara.motion().moveWith(Coordinates(-2, 3));
  figuresOf(chara).hp = 17;
  figuresOf(chara).maxHP = 23;
  chara.motion().face(false);
  line->slip = 0.25;
  line->autoFlowSpeed = 1.5;
  line->slipAngle = 80;
  line->canPass = false;
  chara.motion().setGroundLine(line);

  const Coordinates d = line->direction;
  const struct {
    const char* key;
    R expected;
  } values[] = {
      {"P_POS", point(heroine.physics().pos)},
      {"P_VEL", point(heroine.physics().vel)},
      {"MY_POS", point(chara.physics().pos)},
      {"MY_VEL", point(chara.physics().vel)},
      {"MY_NAME", {host.text(chara.getName())}},
      {"MY_HP", {host.number(17)}},
      {"MY_MAXHP", {host.number(23)}},
      {"MY_CLUSTER_INDEX", {host.number(-1)}},
      {"MY_CLUSTER_SIZE", {host.number(0)}},
      {"GND_BEGIN", point(line->getChainBegin())},
      {"GND_END", point(line->getChainEnd())},
      {"GND_LINE_BEGIN", point(line->begin)},
      {"GND_LINE_END", point(line->getEnd())},
      {"GND_VEC", {host.number(d.x / d.length()), host.number(d.y / d.length())}},
      {"GND_ANG", {host.number(d.angle())}},
      {"GND_SLIP", {host.number(0.25)}},
      {"GND_FLOW", {host.number(1.5)}},
  };
  for (const auto& v : values) EXPECT_EQ(host.ask(v.key), v.expected) << v.key;

  // In the air the last line answers and the current one does not.
  chara.motion().setGroundLine(nullptr);
  const R nowhere = point(Coordinates(2147483647, 2147483647));
  const struct {
    const char* last;
    const char* current;
    R expected;
  } lines[] = {
      {"LAST_GND_BEGIN", "GND_BEGIN", point(line->getChainBegin())},
      {"LAST_GND_END", "GND_END", point(line->getChainEnd())},
      {"LAST_GND_LINE_BEGIN", "GND_LINE_BEGIN", point(line->begin)},
      {"LAST_GND_LINE_END", "GND_LINE_END", point(line->getEnd())},
  };
  for (const auto& l : lines) {
    EXPECT_EQ(host.ask(l.last), l.expected) << l.last;
    EXPECT_EQ(host.ask(l.current), nowhere) << l.current;
  }
  chara.motion().setGroundLine(line);

  // The flags one at a time: only the one set answers 1.
  auto carried = std::make_shared<Mover>();
  const struct {
    const char* key;
    std::function<void(bool)> set;
  } flags[] = {
      {"MY_ISLEFT", [&](bool on) { chara.motion().face(on); }},
      {"IS_STUN", [&](bool on) { timersOf(chara).stunned = on; }},
      {"IS_UKEMI", [&](bool on) { timersOf(chara).invincibilityTimer = on ? 5 : 0; }},
      {"IS_OWING_MOVER",
       [&](bool on) {
         if (on)
           carried->attachToCarrier(chara.shared_from_this(), false);
         else
           chara.releaseOwnedMover();
       }},
      {"IS_KB", [&](bool on) { chara.changeVisitor(on ? MoverVisitor::NDMG : MoverVisitor::STAND); }},
      {"IS_SLIP_CASE",
       [&](bool on) {
         line->slipAngle = on ? 1 : 80;
         line->autoFlowSpeed = on ? 0 : 1.5;
       }},
      {"GND_CANPASS", [&](bool on) { line->canPass = on; }},
  };
  chara.changeVisitor(MoverVisitor::STAND);
  for (const auto& set : flags) {
    set.set(true);
    for (const auto& f : flags) EXPECT_EQ(host.ask(f.key), R{host.number(&f == &set ? 1 : 0)}) << set.key << " set, " << f.key;
    set.set(false);
  }
}
