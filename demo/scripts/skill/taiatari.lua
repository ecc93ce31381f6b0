-- 体当たり: a creature's lunge: a hop forward with its body as the blow,
-- then a moment's rest.
function taiatari(id, frame)
  if frame == 1 then
    disableRun(id)
    disableJump(id)
    setVelocity(id, 7, 6)
    -- The sides are named so the blow keeps its size without a sword.
    addAttack(id, 1, 20, 0, "LRUD", 8, 56, 44, 20, 60, 6, 0, 1, 0.5, "null", 0)
    wait(id, 0)
  elseif frame == 2 then
    deleteAttack(id, 1)
    wait(id, 0)
  elseif frame == 3 then
    return 1
  end
end
