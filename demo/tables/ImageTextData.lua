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
}
