// A recording platform, fresh drawer, camera, sound and data tables with the
// movement constants, a live map hub in the field state, and builders for
// ground records and plain bodies.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/world/actors/Mover.h"
#include "data/records/MapRecords.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "platform/Log.h"
#include "platform/recording/RecordingPlatform.h"

namespace maptest {

constexpr double kGravity = 0.5;
constexpr double kAirCof = 0.98;

// One line record; -1111 takes the constants' defaults.
GroundLineData lineData(double x1, double y1, double x2, double y2, double slipAngle = -1111, double flow = 0,
                        bool canPass = false);
// A ground of the given corner points, each joined to the next (and the
// last to the first when closed).
GroundData groundData(std::initializer_list<Coordinates> points, bool closed, double slipAngle = -1111);

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A hub of that size made live.
  std::shared_ptr<MapMediator> makeHub(int width = 2000, int height = 1000);
  std::shared_ptr<Ground> addGround(const GroundData& record);
  // A plain body (foot height 50 unless given) at (x, y).
  std::shared_ptr<Mover> body(double x, double y, int footHeight = 50);
  // Free steps of the body until it rests or `steps` run out.
  void stepBody(Mover& m, int steps);
  // The diagnostic lines written since the last call.
  std::vector<std::string> takeLog();

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::shared_ptr<MapMediator> hub;
  std::unique_ptr<platform::LogCapture> log;
};

}  // namespace maptest
