// Records filled with values that differ from every default, so that a
// field lost in a round trip shows.
#pragma once

#include "data/records/CharaRecords.h"
#include "data/records/ImageRecords.h"
#include "data/records/ItemRecords.h"
#include "data/records/Items.h"
#include "data/records/MapRecords.h"
#include "data/records/SaveRecords.h"
#include "data/records/SkillRecords.h"
#include "data/records/SoundFontRecords.h"

// Builds one filled record per call and returns it by value, so a test can change its copy without
// touching another's. The builders keep no shared state and can be called in any order. sampleMap
// is the composite one: it embeds the results of samplePortal and sampleBg, so an edit to either
// also changes the map. Numbers within a record mostly differ from each other too, so two swapped
// fields show as well as a lost one.
inline CharaData sampleChara() {
  CharaData c;
  c.name = "ふな";
  c.secondName = "second";
  c.attributes = {"魚", "水"};
  c.extraInfo = {"x"};
  c.dropItems["a"] = CharaData::DropItemInfo{"うろこ", 0.25, 4};
  c.level = 3, c.maxHP = 40, c.maxTension = 100, c.power = 5, c.runSpeed = 6, c.jumpPower = 7;
  c.mass = 8, c.canAirJump = true, c.ATK = 9, c.DEF = 10, c.EXP = 11, c.body_w = 12, c.body_h = 13;
  c.bodyShiftY = -2, c.stunDamage = 14, c.kbDamage = 15, c.layer = 16;
  c.skills[SKILL_X] = {"label", "たいあたり"};
  c.skills[SKILL_KEY9] = {"", "おんぶ"};
  c.imageDirName = "image/E/funa/", c.aiName = "ai/funa.lua", c.aiFuncName = "funaAI";
  c.explanation = "湖の魚", c.waterRunSpeed = 17, c.HPGaugePos = 18, c.zettaiStopFlag = true;
  c.poisonResistance = true;
  return c;
}

// The two frames differ, so a changed order shows; the two segments are the same record twice, so
// only their count and content can. The fractions (0.25, 0.5, 1.5, -2.5) are exact in binary and
// can be compared for equality.
inline ImageData sampleImage() {
  ImageData d;
  d.directory = "image/E/funa/", d.fileName = "stand.png";
  d.totalNum = 4, d.xSplit = 2, d.ySplit = 2, d.xSize = 64, d.ySize = 48;
  d.frames = {{5, "null", -1}, {6, "splash", -1}};
  d.xBody = 1, d.yBody = 2, d.xImageBias = 3, d.yImageBias = 4, d.drawLayer = 5, d.loopStartNum = 1;
  d.isMixed = true, d.rot = 0.5, d.isTurn = true, d.balloonPosition = Point<float>(1.5f, -2.5f);
  d.isBalloonPositionActive = true;
  ImageData::OneMixedFrame mf;
  mf.frame = 3;
  mf.seName = "step";
  ImageData::ImageSegmentData seg;
  seg.directory = "image/E/funa/", seg.fileName = "fin.png", seg.xCenter = 7, seg.yCenter = 8;
  seg.rot = 0.25, seg.xEx = 1.5, seg.yEx = 0.5, seg.opacity = 200, seg.blend = 2;
  mf.segments = {seg, seg};
  d.mixedFrames = {mf};
  d.xExtendRate = 2.0, d.yExtendRate = 3.0;
  return d;
}

// ATK through ySize run from 1 to 16 without a repeat, so a value that lands in the wrong stat
// names its source: DEF reading 5 came from CRI.
inline SwordData sampleSword() {
  SwordData s;
  s.name = "木の剣", s.iconName = "wood.png", s.explanation = "ただの棒", s.kind = 0, s.num = 1;
  s.price = 100, s.sellPrice = 50;
  s.ATK = 1, s.DEF = 2, s.RUN = 3, s.JMP = 4, s.CRI = 5, s.HP = 6, s.TEN = 7, s.STR = 8;
  s.EXP_PERCENT = 9, s.DROP_PERCENT = 10, s.WATER_RUN = 11, s.LEN = 12, s.SPD = 13, s.MAX = 14;
  s.xSize = 15, s.ySize = 16, s.composePrefix = "木の", s.scriptName = "wood";
  return s;
}

// Every string and every number here is different, but both flags are true, so an exchange of
// those two would go unseen.
inline SkillData sampleSkill() {
  SkillData s;
  s.secondName = "みずぎり", s.name = "水切り", s.scriptDir = "skill/", s.scriptName = "mizugiri";
  s.text2 = "mizugiri.png", s.iconName = "ss_mizugiri.png", s.text3 = "水面を走る一撃";
  s.masterLevel = 1, s.maxLevel = 5, s.usageCountMax = 2, s.startTension = 10, s.kindName = "ATK";
  s.canStartWhenKB = true, s.canStartWhenStun = true, s.number = 7;
  return s;
}

// Only events[1] is named, so an entry that moves to another index shows. Its "door" differs from
// the portal's own "gate", which tells the two scriptName fields apart. index 3 is also the key
// sampleMap stores this record under.
inline PortalData samplePortal() {
  PortalData p;
  p.position = Point<int>(10, 20), p.objectKind = 2, p.events[1].scriptName = "door", p.hasEventKey = 0;
  p.index = 3, p.nextMapName = "lake_shore", p.nextPortalIndex = 4, p.isAuto = true, p.isActive = true;
  p.canJumpIn = true, p.downFlag = false, p.scriptName = "gate", p.imageName = "door";
  p.seName = "creak", p.isOnThisSide = true;
  return p;
}

// Unlike 0.5 and 2.0, the rot of 0.1 has no exact binary form, so it also reveals digits lost in a
// text format. distance equals the 0.5 that sampleMap uses as key.
inline BgImageData sampleBg() {
  BgImageData b;
  b.directory = "image/B/", b.distance = 0.5, b.fileName = "lake.png", b.layer = -3;
  b.position = Point<int>(5, 6), b.rot = 0.1, b.isTurn = true, b.isMixedImage = true;
  b.scriptName = "ripple", b.xExtendRate = 2.0, b.yExtendRate = 0.5;
  return b;
}

// Braces copy their contents, so each nested record must be complete before it goes into its list:
// l before g.lines, g before l_GroundData. A field set afterwards would not reach the map. The
// save point is left at its defaults, so it checks only that the entry survives. The outer
// triangle is the ground's moved by (5, 5), which keeps the two lists distinguishable.
inline MapData sampleMap() {
  MapData m;
  m.name = "lake_shore", m.displayName = L"湖のほとり", m.mapExplanation = L"静かな湖";
  m.editPosition = Point<int>(3, 4), m.xdist = 3000, m.ydist = 1200;
  GroundData g;
  GroundLineData l;
  l.begin = Coordinates(0, 0), l.end = Coordinates(100, 0), l.bound = -1111, l.slip = 0.5;
  l.slipAngle = 45, l.autoFlowSpeed = 1, l.canPass = true, l.floorImageNames = {"grass"};
  l.ceilingImageNames = {"rock"}, l.wallImageNames = {"wall"}, l.footSE = "step", l.layer = 3;
  l.isHitActive = false;
  g.lines = {l};
  g.isClosed = true;
  g.triangles = {GroundData::Triangle{Coordinates(0, 0), Coordinates(1, 0), Coordinates(0, 1)}};
  g.imageName = "soil.png", g.tileLayer = 4;
  m.l_GroundData = {g};
  m.m_PortalData[3] = samplePortal();
  TreasureBoxData t;
  t.label = "l", t.boxName = "box1", t.imageName = "chest", t.itemNames = {"木の剣"}, t.isLeft = true;
  t.extra = "open";
  m.l_TreasureBoxData = {t};
  m.m_l_BgImageData[0.5] = {sampleBg()};
  m.bgmName = "lake", m.comment = "c";
  WaterData w;
  w.width = 100, w.height = 50, w.waterType = 1, w.viscosity = 0.3;
  m.l_WaterData = {w};
  EnemyPointData e;
  e.enemies["ふな"] = 3, e.maxCount = 2, e.appearFrameMax = 120, e.appearFrameMin = 60;
  m.l_EnemyPointData = {e};
  m.m_EnemyName["ふな"] = "ふな";
  CharaObjectData co;
  co.charaName = "村長", co.isLeft = 1;
  m.l_CharaObjectData = {co};
  m.l_savePointData = {MapObjectData{}};
  m.outsideImageName = "white.png", m.isShownInMenu = false, m.ssFileName = "lake.jpg";
  m.substituteMapName = "village", m.mapType = 2;
  m.l_outTriangle = {GroundData::Triangle{Coordinates(5, 5), Coordinates(6, 5), Coordinates(5, 6)}};
  return m;
}
