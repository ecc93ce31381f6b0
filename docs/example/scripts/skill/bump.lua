-- ぶつかり: the mud ball's lunge: a hop forward with its body as the blow.
-- Called once per step with the skill's id and the step's number in the
-- run (1, 2, 3, ...); answering 1 ends the run.
function bump(id, frame)
  if frame == 1 then
    disableRun(id)
    disableJump(id)
    setVelocity(id, 6, 5)
    -- A box 56 x 44 in front of it; the sides are all named, so its size
    -- is kept (no sword). It tests for 12 steps, hitting each target once.
    addAttack(id, 1, 20, 0, "LRUD", 8, 56, 44, 12, 60, 6, 0, 1, 0.5, "null", 0)
    playSound(id, "hit")
  elseif frame >= 12 then
    deleteAttack(id, 1)
    return 1
  end
end
