-- Picture-glyph sheets: directory -> name -> record.
return {
  ["image/F/"] = {
    ["num"] = {
      directory = "image/F/", fileName = "num.png", totalNum = 12, xSplit = 12, ySplit = 1,
      xSize = 16, ySize = 24, layer = 500, rows = { "0123456789+-" },
    },
    ["kana"] = {
      directory = "image/F/", fileName = "kana.png", totalNum = 10, xSplit = 5, ySplit = 2,
      xSize = 24, ySize = 24, layer = 500, rows = { "あいうえお", "かきくけこ" },
    },
  },
  -- The field HUD's numbers: hit points, tension percentage, level.
  ["image/UI/gauge/"] = {
    ["font_hp.png"] = {
      directory = "image/UI/gauge/", fileName = "font_hp.png", totalNum = 11, xSplit = 11, ySplit = 1,
      xSize = 12, ySize = 16, layer = 150, rows = { "0123456789/" },
    },
    ["font_ts.png"] = {
      directory = "image/UI/gauge/", fileName = "font_ts.png", totalNum = 11, xSplit = 11, ySplit = 1,
      xSize = 14, ySize = 18, layer = 150, rows = { "0123456789%" },
    },
    ["font_level.png"] = {
      directory = "image/UI/gauge/", fileName = "font_level.png", totalNum = 12, xSplit = 12, ySplit = 1,
      xSize = 14, ySize = 18, layer = 150, rows = { "0123456789Lv" },
    },
  },
  -- Numbers that pop up over characters: damage and healing in five
  -- colours, each also big, and the experience font.
  ["image/Font/"] = (function()
    local fonts = {}
    local function add(name, chars, w, h)
      fonts[name] = {
        directory = "image/Font/", fileName = name, totalNum = #chars, xSplit = #chars, ySplit = 1,
        xSize = w, ySize = h, layer = 500, rows = { chars },
      }
    end
    for _, colour in ipairs { "red", "orange", "blue", "purple", "green" } do
      add("damage_numbers_" .. colour .. ".png", "0123456789", 18, 24)
      add("damage_numbers_" .. colour .. "_big.png", "0123456789", 27, 36)
    end
    add("exp_font.png", "0123456789+Exp", 18, 24)
    return fonts
  end)(),
}
