-- 浮き石: a stepping stone raised from the water in front of the heroine.
-- The skill steps aside at once (she is free to move) and sinks the stone
-- after a while.
local LIFE = 300

function ukiishi(id, frame)
  if frame == 1 then
    deleteGround(id, 1)
    addGround(id, 1, 60, 30, 180, 30, 0, 0, 0, 0, 0)
    startEffect(id, "stone.png", 1, LIFE, 1, 0, 0, 90, 1.0, 1.0, 120, -30, 0, 0, ALPHA)
    playSound(id, "splash")
    buffer(id)
  end
  if frame >= LIFE then
    deleteGround(id, 1)
    deleteEffect(id, 1)
    return 1
  end
end
