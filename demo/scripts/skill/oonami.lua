-- 大波: the full-tension stroke on Z+X. The game slows while a ring of spray
-- sweeps both sides of the heroine, who cannot be hurt meanwhile.
function oonami(id, frame)
  if frame == 1 then
    setSlow(id, 3)
    enableMuteki(id)
    disableRun(id)
    disableJump(id)
    startEffect(id, "burst.png", 1, 24, 1, 0, 1, 120, 1.5, 1.5, 0, 0, 0, 0, ADD)
    playSound(id, "burst")
    addBskAttack(id, 1, 0, 0, "LRUD", 30, 400, 240, 2, 6, 12, 1, 0, 0, "null", 0)
  end
  if frame >= 24 then
    return 1
  end
end
