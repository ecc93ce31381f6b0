-- ひと振り: the heroine's swing on X: the blade's arc and a blow in front
-- of her, then a moment in which a hit may be cancelled into the next one.
function swing(id, frame)
  if frame == 1 then
    disableRun(id)
    disableJump(id)
    startEffect(id, "slash.png", 1, 12, 1, 0, 1, 110, 1.0, 1.0, 40, 0, 0, 0, ADD)
    playSound(id, "slash")
    addAttack(id, 1, 40, 10, "LRUD", 12, 80, 80, 3, 30, 6, 0, 1, 0.5, "null", 0)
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
