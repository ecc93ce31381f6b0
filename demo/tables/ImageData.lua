-- Pictures and animations: directory -> file name -> record.
local function sheet(dir, file, total, xs, ys, w, h, frameLength, extra)
  local frames = {}
  for i = 1, total do frames[i] = { drawFrame = frameLength, seName = "null" } end
  local r = {
    directory = dir, fileName = file, totalNum = total, xSplit = xs, ySplit = ys,
    xSize = w, ySize = h, frames = frames, xBody = math.floor(w / 2), yBody = h, drawLayer = 100,
    loopStartNum = 0, isMixed = false, rot = 0.0, isTurn = false,
    balloonPosition = { x = 0.0, y = -h }, isBalloonPositionActive = false,
    mixedFrames = {}, xExtendRate = 1.0, yExtendRate = 1.0,
  }
  for k, v in pairs(extra or {}) do r[k] = v end
  return r
end

return {
  ["image/P/cunya/"] = {
    ["stand.png"] = sheet("image/P/cunya/", "stand.png", 4, 4, 1, 128, 128, 8),
    ["run.png"] = sheet("image/P/cunya/", "run.png", 8, 8, 1, 128, 128, 4),
    ["jump.png"] = sheet("image/P/cunya/", "jump.png", 2, 2, 1, 128, 128, 6, { loopStartNum = 1 }),
    ["fall.png"] = sheet("image/P/cunya/", "fall.png", 2, 2, 1, 128, 128, 6, { loopStartNum = 1 }),
    ["crouch.png"] = sheet("image/P/cunya/", "crouch.png", 2, 2, 1, 128, 128, 4, { loopStartNum = 1 }),
    ["dmg.png"] = sheet("image/P/cunya/", "dmg.png", 2, 2, 1, 128, 128, 6),
    ["standH.png"] = sheet("image/P/cunya/", "standH.png", 4, 4, 1, 128, 128, 8),
    ["runH.png"] = sheet("image/P/cunya/", "runH.png", 8, 8, 1, 128, 128, 4),
    ["jumpH.png"] = sheet("image/P/cunya/", "jumpH.png", 2, 2, 1, 128, 128, 6, { loopStartNum = 1 }),
    ["fallH.png"] = sheet("image/P/cunya/", "fallH.png", 2, 2, 1, 128, 128, 6, { loopStartNum = 1 }),
    ["crouchH.png"] = sheet("image/P/cunya/", "crouchH.png", 2, 2, 1, 128, 128, 4, { loopStartNum = 1 }),
    ["dmgH.png"] = sheet("image/P/cunya/", "dmgH.png", 2, 2, 1, 128, 128, 6),
    -- Lying on her back once her hit points are gone.
    ["down.png"] = sheet("image/P/cunya/", "down.png", 1, 1, 1, 128, 128, 60),
    ["downH.png"] = sheet("image/P/cunya/", "downH.png", 1, 1, 1, 128, 128, 60),
  },
  -- The companion, Natsume: the same six motions.
  ["image/P/natsume/"] = {
    ["stand.png"] = sheet("image/P/natsume/", "stand.png", 4, 4, 1, 128, 128, 8),
    ["run.png"] = sheet("image/P/natsume/", "run.png", 8, 8, 1, 128, 128, 4),
    ["jump.png"] = sheet("image/P/natsume/", "jump.png", 2, 2, 1, 128, 128, 6, { loopStartNum = 1 }),
    ["fall.png"] = sheet("image/P/natsume/", "fall.png", 2, 2, 1, 128, 128, 6, { loopStartNum = 1 }),
    ["crouch.png"] = sheet("image/P/natsume/", "crouch.png", 2, 2, 1, 128, 128, 4, { loopStartNum = 1 }),
    ["dmg.png"] = sheet("image/P/natsume/", "dmg.png", 2, 2, 1, 128, 128, 6),
  },
  ["image/E/kaeru/"] = {
    -- Lowered so that the frog's feet meet the body's.
    ["stand.png"] = sheet("image/E/kaeru/", "stand.png", 2, 2, 1, 64, 48, 12, { yImageBias = -24 }),
    ["jump.png"] = sheet("image/E/kaeru/", "jump.png", 3, 3, 1, 64, 48, 5, { yImageBias = -24 }),
  },
  -- The stun stars over any dazed character.
  ["image/Ef/"] = {
    ["stars.png"] = sheet("image/Ef/", "stars.png", 4, 4, 1, 64, 32, 6),
    -- Markers over dropped items.
    ["equip_drop.png"] = sheet("image/Ef/", "equip_drop.png", 1, 1, 1, 48, 48, 1),
    ["normal_drop.png"] = sheet("image/Ef/", "normal_drop.png", 1, 1, 1, 48, 48, 1),
    ["recover_drop.png"] = sheet("image/Ef/", "recover_drop.png", 1, 1, 1, 48, 48, 1),
    -- Level-up and healing glows, and the burst of a defeated enemy.
    ["gauss_cir_red.png"] = sheet("image/Ef/", "gauss_cir_red.png", 1, 1, 1, 128, 128, 1),
    ["gauss_cir_blue.png"] = sheet("image/Ef/", "gauss_cir_blue.png", 1, 1, 1, 128, 128, 1),
    ["gauss_cir_yellow.png"] = sheet("image/Ef/", "gauss_cir_yellow.png", 1, 1, 1, 128, 128, 1),
    ["gauss_cir_white.png"] = sheet("image/Ef/", "gauss_cir_white.png", 1, 1, 1, 128, 128, 1),
    ["gauss_ring_red.png"] = sheet("image/Ef/", "gauss_ring_red.png", 1, 1, 1, 128, 128, 1),
    ["gauss_ring_blue.png"] = sheet("image/Ef/", "gauss_ring_blue.png", 1, 1, 1, 128, 128, 1),
    ["gauss_ring_yellow.png"] = sheet("image/Ef/", "gauss_ring_yellow.png", 1, 1, 1, 128, 128, 1),
    ["gauss_ring_white.png"] = sheet("image/Ef/", "gauss_ring_white.png", 1, 1, 1, 128, 128, 1),
    ["level_up.png"] = sheet("image/Ef/", "level_up.png", 1, 1, 1, 128, 64, 1),
    ["gekiha.png"] = sheet("image/Ef/", "gekiha.png", 1, 1, 1, 128, 128, 1),
    ["gekiha2.png"] = sheet("image/Ef/", "gekiha2.png", 1, 1, 1, 256, 256, 1),
    -- The heroine's skills: her stroke, her full-tension stroke and the
    -- stepping stone of her platform skill.
    ["slash.png"] = sheet("image/Ef/", "slash.png", 4, 4, 1, 128, 128, 3),
    ["burst.png"] = sheet("image/Ef/", "burst.png", 6, 6, 1, 256, 256, 4),
    ["stone.png"] = sheet("image/Ef/", "stone.png", 1, 1, 1, 128, 24, 1),
    -- Rises over the heroine when she learns a skill.
    ["new_skill.png"] = sheet("image/Ef/", "new_skill.png", 1, 1, 1, 300, 56, 1, { drawLayer = 3024 }),
  },
  ["image/E/mizugumo/"] = {
    ["stand.png"] = sheet("image/E/mizugumo/", "stand.png", 2, 2, 1, 80, 48, 15, { yImageBias = -24 }),
    ["run.png"] = sheet("image/E/mizugumo/", "run.png", 4, 4, 1, 80, 48, 4, { yImageBias = -24 }),
  },
  ["image/E/kani/"] = {
    ["stand.png"] = sheet("image/E/kani/", "stand.png", 2, 2, 1, 72, 48, 18, { yImageBias = -24 }),
    ["run.png"] = sheet("image/E/kani/", "run.png", 4, 4, 1, 72, 48, 4, { yImageBias = -24 }),
  },
  ["image/C/suzu/"] = {
    ["stand.png"] = sheet("image/C/suzu/", "stand.png", 2, 2, 1, 96, 128, 30,
      { isBalloonPositionActive = true, balloonPosition = { x = 0.0, y = -140.0 } }),
  },
  ["image/C/sonchou/"] = {
    ["stand.png"] = sheet("image/C/sonchou/", "stand.png", 2, 2, 1, 96, 128, 20,
      { isBalloonPositionActive = true, balloonPosition = { x = 0.0, y = -140.0 } }),
    ["run.png"] = sheet("image/C/sonchou/", "run.png", 2, 2, 1, 96, 128, 10,
      { isBalloonPositionActive = true, balloonPosition = { x = 0.0, y = -140.0 } }),
  },
  ["image/C/kajiya/"] = {
    ["stand.png"] = sheet("image/C/kajiya/", "stand.png", 2, 2, 1, 96, 128, 20,
      { isBalloonPositionActive = true, balloonPosition = { x = 0.0, y = -140.0 } }),
    ["run.png"] = sheet("image/C/kajiya/", "run.png", 2, 2, 1, 96, 128, 10,
      { isBalloonPositionActive = true, balloonPosition = { x = 0.0, y = -140.0 } }),
  },
  ["image/C/dougu/"] = {
    ["stand.png"] = sheet("image/C/dougu/", "stand.png", 2, 2, 1, 96, 128, 20,
      { isBalloonPositionActive = true, balloonPosition = { x = 0.0, y = -140.0 } }),
    ["run.png"] = sheet("image/C/dougu/", "run.png", 2, 2, 1, 96, 128, 10,
      { isBalloonPositionActive = true, balloonPosition = { x = 0.0, y = -140.0 } }),
  },
  ["image/B/"] = {
    ["lake.png"] = sheet("image/B/", "lake.png", 1, 1, 1, 1920, 960, 1, { drawLayer = -100 }),
    ["room.png"] = sheet("image/B/", "room.png", 1, 1, 1, 1600, 800, 1, { drawLayer = -100 }),
    ["shrine.png"] = sheet("image/B/", "shrine.png", 1, 1, 1, 200, 200, 1, { drawLayer = -95 }),
    ["hokora.png"] = sheet("image/B/", "hokora.png", 1, 1, 1, 720, 480, 1, { drawLayer = -90 }),
    ["ring.png"] = sheet("image/B/", "ring.png", 1, 1, 1, 128, 32, 1, { drawLayer = 10 }),
    -- A ripple composed of two part pictures.
    ["ripple.png"] = sheet("image/B/", "ripple.png", 1, 1, 1, 128, 32, 1, {
      isMixed = true,
      mixedFrames = {
        { frame = 10, seName = "null", segments = {
          { directory = "image/B/", fileName = "ring.png", xCenter = 0, yCenter = 0, rot = 0.0,
            xEx = 1.0, yEx = 1.0, opacity = 255, blend = 1 },
        } },
        { frame = 10, seName = "null", segments = {
          { directory = "image/B/", fileName = "ring.png", xCenter = 0, yCenter = 0, rot = 0.0,
            xEx = 1.5, yEx = 1.2, opacity = 128, blend = 1 },
        } },
      },
    }),
  },
  ["image/I/icon/"] = {
    ["empty.png"] = sheet("image/I/icon/", "empty.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["branch.png"] = sheet("image/I/icon/", "branch.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["pebble.png"] = sheet("image/I/icon/", "pebble.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["nut.png"] = sheet("image/I/icon/", "nut.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["mizugiri.png"] = sheet("image/I/icon/", "mizugiri.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["rod.png"] = sheet("image/I/icon/", "rod.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["oar.png"] = sheet("image/I/icon/", "oar.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["shell.png"] = sheet("image/I/icon/", "shell.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["necklace.png"] = sheet("image/I/icon/", "necklace.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["strawhat.png"] = sheet("image/I/icon/", "strawhat.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["scale.png"] = sheet("image/I/icon/", "scale.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["boatkey.png"] = sheet("image/I/icon/", "boatkey.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["letter.png"] = sheet("image/I/icon/", "letter.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["grassflute.png"] = sheet("image/I/icon/", "grassflute.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["oonami.png"] = sheet("image/I/icon/", "oonami.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["ukiishi.png"] = sheet("image/I/icon/", "ukiishi.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["hane.png"] = sheet("image/I/icon/", "hane.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["jumpcancel.png"] = sheet("image/I/icon/", "jumpcancel.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["onbu.png"] = sheet("image/I/icon/", "onbu.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["hikou.png"] = sheet("image/I/icon/", "hikou.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
    ["taiatari.png"] = sheet("image/I/icon/", "taiatari.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 }),
  },
  ["image/I/w/"] = {
    ["木の枝.png"] = sheet("image/I/w/", "木の枝.png", 1, 1, 1, 96, 24, 1),
    ["釣り竿.png"] = sheet("image/I/w/", "釣り竿.png", 1, 1, 1, 128, 24, 1),
    ["櫂.png"] = sheet("image/I/w/", "櫂.png", 1, 1, 1, 140, 32, 1),
  },
  -- The field HUD: the plate, its ornaments, the frames of the bars and
  -- the tension gauge under the bars (100, 101); the heroine's faces.
  ["image/UI/gauge/"] = {
    ["base.png"] = sheet("image/UI/gauge/", "base.png", 1, 1, 1, 480, 150, 1, { drawLayer = 10 }),
    ["cc0.png"] = sheet("image/UI/gauge/", "cc0.png", 1, 1, 1, 40, 40, 1, { drawLayer = 30 }),
    ["cc1.png"] = sheet("image/UI/gauge/", "cc1.png", 1, 1, 1, 28, 28, 1, { drawLayer = 30 }),
    ["cc2.png"] = sheet("image/UI/gauge/", "cc2.png", 1, 1, 1, 20, 20, 1, { drawLayer = 30 }),
    ["hpback.jpg"] = sheet("image/UI/gauge/", "hpback.jpg", 1, 1, 1, 255, 29, 1, { drawLayer = 50 }),
    ["tsback.png"] = sheet("image/UI/gauge/", "tsback.png", 1, 1, 1, 128, 128, 1, { drawLayer = 20 }),
    ["faces.png"] = sheet("image/UI/gauge/", "faces.png", 4, 4, 1, 64, 64, 1, { drawLayer = 200 }),
  },
  -- The game menu (demo/assets/README.md lists what draws each): the ring's
  -- pictures multiplied over the field (1020, 1022) under its circles
  -- (1029-1032), the cursor and the category buttons over them (1240, 1250);
  -- the pages' pictures among their shapes (1200-1400); pictures that the
  -- pages' tabs draw themselves over everything (9850-9999).
  ["image/UI/menu/"] = (function()
    local d = "image/UI/menu/"
    local function one(file, w, h, layer) return sheet(d, file, 1, 1, 1, w, h, 1, { drawLayer = layer }) end
    local function row(file, n, w, h, layer) return sheet(d, file, n, n, 1, w, h, 1, { drawLayer = layer }) end
    local t = {
      ["equip_icon.png"] = one("equip_icon.png", 48, 48, 10001),
      ["base1.jpg"] = one("base1.jpg", 592, 662, 1020),
      ["base_circle.jpg"] = sheet(d, "base_circle.jpg", 10, 5, 2, 128, 296, 1, { drawLayer = 1022 }),
      ["trianglecursor.png"] = one("trianglecursor.png", 32, 32, 1240),
      ["status_cu.png"] = one("status_cu.png", 560, 720, 1210),
      ["status_equip_icon.png"] = row("status_equip_icon.png", 2, 48, 48, 1230),
      ["item_side1.png"] = one("item_side1.png", 240, 100, 1262),
      ["item_side2.png"] = one("item_side2.png", 260, 124, 1262),
      ["normal_skill.png"] = one("normal_skill.png", 164, 40, 9999),
      ["ex_skill.png"] = one("ex_skill.png", 164, 40, 9999),
      ["skill_assign_selected.png"] = one("skill_assign_selected.png", 460, 56, 9860),
      ["skill_side1.png"] = one("skill_side1.png", 220, 90, 1262),
      ["skill_side2.png"] = one("skill_side2.png", 128, 128, 1272),
      ["skill_levelruler.png"] = row("skill_levelruler.png", 2, 128, 128, 1273),
      ["skilllv.png"] = row("skilllv.png", 7, 96, 96, 1276),
      ["skill_lvup.png"] = row("skill_lvup.png", 5, 242, 70, 1277),
      ["skill_keys.png"] = row("skill_keys.png", 2, 320, 160, 1265),
      ["skill_keys_d.png"] = one("skill_keys_d.png", 320, 160, 1350),
      ["skill_keys_d2.png"] = one("skill_keys_d2.png", 320, 160, 1350),
      ["stardust_0002.jpg"] = one("stardust_0002.jpg", 24, 24, 1390),
      ["map_frame.png"] = one("map_frame.png", 1280, 720, 9851),
    }
    for i = 0, 4 do
      local f = string.format("categbtn%d.png", i)
      t[f] = row(f, 3, 96, 96, 1250)
    end
    for i = 0, 2 do
      local f = string.format("item_tab%d.png", i)
      t[f] = row(f, 3, 80, 80, 1240)
      f = string.format("item_tab%d_true.png", i)
      t[f] = row(f, 3, 64, 64, 9850)
    end
    return t
  end)(),
  -- The world map: the pictures the play flags choose (4:3, as wide as
  -- their key's number) and the marks drawn on them.
  ["image/UI/map/"] = (function()
    local d = "image/UI/map/"
    local t = {}
    for _, m in ipairs{{"map_1179", 1179, 884}, {"map_1600", 1600, 1200}, {"map_1760", 1760, 1320},
                       {"map_1760_2", 1760, 1320}, {"map_2100", 2100, 1575}, {"map_2400", 2400, 1800},
                       {"map_3200", 3200, 2400}} do
      t[m[1] .. ".jpg"] = sheet(d, m[1] .. ".jpg", 1, 1, 1, m[2], m[3], 1, { drawLayer = 9850 })
    end
    for _, m in ipairs{{"map_line.png", 32, 20}, {"map_icon.png", 40, 40}, {"map_icon2.png", 40, 40},
                       {"map_icon3.png", 40, 40}, {"map_cursor.png", 40, 52}} do
      t[m[1]] = sheet(d, m[1], 1, 1, 1, m[2], m[3], 1, { drawLayer = 9850 })
    end
    return t
  end)(),
  -- The captions of the shop and the composing screen.
  ["image/UI/shop/"] = {
    ["buy.png"] = sheet("image/UI/shop/", "buy.png", 1, 1, 1, 240, 56, 1, { drawLayer = 2001 }),
    ["sell.png"] = sheet("image/UI/shop/", "sell.png", 1, 1, 1, 240, 56, 1, { drawLayer = 2001 }),
    ["dore.png"] = sheet("image/UI/shop/", "dore.png", 1, 1, 1, 240, 56, 1, { drawLayer = 2001 }),
  },
  -- The skills' screenshots on the skill page.
  ["image/UI/ss/skill/"] = (function()
    local t = {}
    for _, n in ipairs{"mizugiri", "oonami", "ukiishi", "hane", "jumpcancel", "onbu", "hikou", "taiatari", "empty"} do
      t[n .. ".png"] = sheet("image/UI/ss/skill/", n .. ".png", 1, 1, 1, 240, 200, 1, { drawLayer = 1264 })
    end
    return t
  end)(),
  -- The title sequence: layers put the maker logo's multiplied picture over
  -- its stripe band (501), the grid (491) between background and logo.
  ["image/UI/title/"] = {
    ["qzlogo0000.jpg"] = sheet("image/UI/title/", "qzlogo0000.jpg", 1, 1, 1, 1280, 720, 1, { drawLayer = 500 }),
    ["qzlogo0001.jpg"] = sheet("image/UI/title/", "qzlogo0001.jpg", 1, 1, 1, 1280, 720, 1, { drawLayer = 502 }),
    ["mlogosky.jpg"] = sheet("image/UI/title/", "mlogosky.jpg", 1, 1, 1, 1600, 720, 1, { drawLayer = 495 }),
    ["mlogo0000.png"] = sheet("image/UI/title/", "mlogo0000.png", 1, 1, 1, 800, 300, 1, { drawLayer = 505 }),
    ["mlogo0001.png"] = sheet("image/UI/title/", "mlogo0001.png", 1, 1, 1, 700, 300, 1, { drawLayer = 505 }),
    ["mlogo0002.png"] = sheet("image/UI/title/", "mlogo0002.png", 25, 5, 5, 700, 12, 1, { drawLayer = 506 }),
    ["014.png"] = sheet("image/UI/title/", "014.png", 1, 1, 1, 1280, 720, 1, { drawLayer = 490 }),
  },
  ["image/UI/"] = {
    -- The fast-forward mark of events.
    ["skip.png"] = sheet("image/UI/", "skip.png", 1, 1, 1, 64, 64, 1, { drawLayer = 10000 }),
  },
  -- A duck on the lake: one looping motion over the whole 4 x 2 sheet; it
  -- splashes as its head goes under and as it comes back up.
  ["image/C/kamo/"] = {
    ["swim.png"] = sheet("image/C/kamo/", "swim.png", 8, 4, 2, 64, 64, 5, {
      frames = {
        { drawFrame = 7, seName = "null" }, { drawFrame = 7, seName = "null" },
        { drawFrame = 7, seName = "null" }, { drawFrame = 7, seName = "null" },
        { drawFrame = 4, seName = "null" }, { drawFrame = 6, seName = "splash" },
        { drawFrame = 8, seName = "null" }, { drawFrame = 5, seName = "splash" },
      },
      xBody = 40, yBody = 30, yImageBias = -8, drawLayer = -111,
    }),
  },
  -- The windmill: tower and sails composed per frame; the sails turn a
  -- quarter of their four-fold turn each frame.
  ["image/B/mill/"] = {
    ["windmill.png"] = sheet("image/B/mill/", "windmill.png", 1, 1, 1, 132, 200, 1, {
      isMixed = true, drawLayer = 5,
      mixedFrames = (function()
        local frames = {}
        for i = 0, 3 do
          frames[#frames + 1] = { frame = 5, seName = "null", segments = {
            { directory = "image/B/mill/", fileName = "tower.png", xCenter = 0, yCenter = 30, rot = 0.0,
              xEx = 1.0, yEx = 1.0, opacity = 255, blend = 1 },
            { directory = "image/B/mill/", fileName = "sails.png", xCenter = 0, yCenter = -12, rot = i * 22.5,
              xEx = 1.0, yEx = 1.0, opacity = 235, blend = 1 },
          } }
        end
        return frames
      end)(),
    }),
  },
  -- The sun of the lake's sky; its background script "sun" turns it.
  ["image/B/sky/"] = {
    ["sun.png"] = sheet("image/B/sky/", "sun.png", 1, 1, 1, 160, 160, 1, { drawLayer = -90 }),
  },
  -- Textures that fill solid grounds (looked up under "image/C/g/" by name).
  ["image/C/g/"] = {
    ["earth.png"] = sheet("image/C/g/", "earth.png", 1, 1, 1, 128, 128, 1, { drawLayer = 2012 }),
    ["plank.png"] = sheet("image/C/g/", "plank.png", 1, 1, 1, 64, 64, 1, { drawLayer = 2012 }),
    ["black.png"] = sheet("image/C/g/", "black.png", 1, 1, 1, 32, 32, 1, { drawLayer = 2012 }),
  },
  -- Portals, open and closed, and treasure boxes: map objects place their
  -- pictures at the centre of their 100 x 100 square, whose bottom stands
  -- on the ground. They stand behind the characters (layers 50-100).
  ["image/C/p/"] = {
    ["portal.png"] = sheet("image/C/p/", "portal.png", 1, 1, 1, 100, 140, 1, { drawLayer = 40, yBody = 90 }),
    ["portal_closed.png"] = sheet("image/C/p/", "portal_closed.png", 1, 1, 1, 100, 140, 1,
      { drawLayer = 40, yBody = 90 }),
  },
  ["image/C/box/"] = {
    ["wood_closed.png"] = sheet("image/C/box/", "wood_closed.png", 1, 1, 1, 100, 100, 1, { drawLayer = 45, yBody = 50 }),
    ["wood_opening.png"] = sheet("image/C/box/", "wood_opening.png", 1, 1, 1, 100, 100, 1, { drawLayer = 45, yBody = 50 }),
    ["wood_open.png"] = sheet("image/C/box/", "wood_open.png", 1, 1, 1, 100, 100, 1, { drawLayer = 45, yBody = 50 }),
  },
  -- Water: the stretched body and the wave tile.
  ["image/C/obj/"] = {
    ["water.png"] = sheet("image/C/obj/", "water.png", 1, 1, 1, 64, 64, 1, { drawLayer = 1999 }),
    ["wave.png"] = sheet("image/C/obj/", "wave.png", 1, 1, 1, 100, 50, 1, { drawLayer = 1999 }),
  },
  -- Key marks over portals and over boxes and people.
  ["image/UI/field/"] = {
    ["up_key.png"] = sheet("image/UI/field/", "up_key.png", 1, 1, 1, 40, 40, 1, { drawLayer = 920 }),
  },
  ["image/UI/balloon/"] = {
    -- Drawn 16 pixels below its point: a balloon puts it 15 pixels inside its
    -- lower right corner, where it would cover the text's last line.
    ["a_key.png"] = sheet("image/UI/balloon/", "a_key.png", 1, 1, 1, 40, 40, 1, { drawLayer = 920, yImageBias = -16 }),
    -- The talk balloon's nine-slice pieces and the colour of its tail.
    ["talk_kado.png"] = sheet("image/UI/balloon/", "talk_kado.png", 1, 1, 1, 16, 16, 1),
    ["talk_hen.png"] = sheet("image/UI/balloon/", "talk_hen.png", 1, 1, 1, 16, 16, 1),
    ["talk_naka.png"] = sheet("image/UI/balloon/", "talk_naka.png", 1, 1, 1, 16, 16, 1),
    ["talk_frame.png"] = sheet("image/UI/balloon/", "talk_frame.png", 1, 1, 1, 4, 4, 1),
    -- The system frame of choices and system messages.
    ["sys_kado.png"] = sheet("image/UI/balloon/", "sys_kado.png", 1, 1, 1, 16, 16, 1),
    ["sys_hen.png"] = sheet("image/UI/balloon/", "sys_hen.png", 1, 1, 1, 16, 16, 1),
    ["sys_naka.png"] = sheet("image/UI/balloon/", "sys_naka.png", 1, 1, 1, 16, 16, 1),
    -- The arrow beside the count question's number: idle, up, down.
    ["numinput.png"] = sheet("image/UI/balloon/", "numinput.png", 3, 3, 1, 24, 40, 1, { drawLayer = 60012 }),
  },
  -- The memory stone, the driftwood crate and the frog signpost of the shore.
  ["image/C/kiroku/"] = {
    ["stand.png"] = sheet("image/C/kiroku/", "stand.png", 2, 2, 1, 96, 128, 40,
      { isBalloonPositionActive = true, balloonPosition = { x = 0.0, y = -140.0 } }),
  },
  ["image/C/hako/"] = {
    ["stand.png"] = sheet("image/C/hako/", "stand.png", 1, 1, 1, 96, 96, 1,
      { isBalloonPositionActive = true, balloonPosition = { x = 0.0, y = -110.0 } }),
  },
  ["image/C/fuda/"] = {
    ["stand.png"] = sheet("image/C/fuda/", "stand.png", 1, 1, 1, 96, 128, 1,
      { isBalloonPositionActive = true, balloonPosition = { x = 0.0, y = -140.0 } }),
  },
}
