-- Sound effects.
local function se(file, vol)
  return { directory = "sound/se/", secondName = "", fileName = file, masterVol = vol or 1.0 }
end

return {
  portal1 = se("portal1.ogg"),
  equip = se("equip.ogg"),
  disarm = se("disarm.ogg"),
  splash = se("splash.ogg", 0.8),
  step = se("step.ogg", 0.5),
  open = se("open.ogg"),
  dive = se("dive.ogg", 0.7),
  game_start = se("game_start.ogg"),
  life_quarter = se("life_quarter.ogg"),
  talk = se("talk.ogg", 0.6),
  talk_end = se("talk_end.ogg"),
  a_key = se("a_key.ogg"),
  bell = se("bell.ogg"),
  slash = se("slash.ogg", 0.8),
  burst = se("burst.ogg"),
  -- Menus and lists.
  ui_enter = se("ui_enter.ogg", 0.7),
  ui_cancel = se("ui_cancel.ogg", 0.7),
  container_select = se("container_select.ogg", 0.6),
  sort = se("sort.ogg", 0.6),
  menu_on = se("menu_on.ogg", 0.7),
  ui_ng = se("ui_ng.ogg", 0.7),
  -- The field: blows, beaten creatures, growing, falling and finds.
  hit = se("hit.ogg", 0.8),
  jump = se("jump.ogg", 0.5),
  damage = se("damage.ogg", 0.8),
  gekiha = se("gekiha.ogg", 0.8),
  level_up = se("level_up.ogg"),
  player_down = se("player_down.ogg"),
  item_get1 = se("item_get1.ogg", 0.7),
  ["item_get2.ogg"] = se("item_get2.ogg", 0.8),
  drop_recover = se("drop_recover.ogg", 0.8),
}
