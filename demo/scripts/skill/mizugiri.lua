-- 水切り: the heroine's sword stroke on X. Three beats: the swing with its
-- spray, sound and blade; a pause in which a hit may be cancelled into the
-- next skill; the recovery.
function mizugiri(id, frame)
  if frame == 1 then
    disableRun(id)
    disableJump(id)
    startEffect(id, "slash.png", 1, 12, 1, 0, 1, 110, 1.0, 1.0, 40, 0, 0, 0, ADD)
    playSound(id, "slash")
    -- Hits each target once while the blade is out; its reach is the
    -- sword's (a third of its length per unit of width), its height fixed.
    addAttack(id, 1, 40, 10, "UD", 12, 8, 80, 3, 30, 6, 0, 1, 0.5, "null", 0)
    -- A stroke that lands raises her spirit: the three strokes of one
    -- chain fill the gauge for the wave on Z and X together.
    addTension(id, 35)
    wait(id, 0)
  elseif frame == 2 then
    enableCancel(id)
    enableNextInput(id)
    wait(id, 0)
  elseif frame == 3 then
    deleteAttack(id, 1)
    return 1
  end
end
