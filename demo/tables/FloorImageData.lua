-- Floor, ceiling and wall tiles of ground lines (pictures under image/C/g/).
return {
  ["草"] = { fileName = "grass.png", interval = 32 },
  ["砂"] = { fileName = "sand.png", interval = 32 },
  ["板"] = { fileName = "board.png", interval = 64 },
  ["岩"] = { fileName = "rock.png", interval = 48 },
}
