-- 跳ね: a long leap forward, from one bank over the water to the next; the
-- higher the skill's level, the farther. Her forward speed holds until she
-- lands, which ends it.
function hane(id, frame)
  local speed = 6 + getSkillLevel(id)
  if frame == 1 then
    setVelocity(id, speed, getJumpVel(id) * 1.2)
    playSound(id, "jump")
    return 0
  end
  if (frame > 2 and isInAir(id) == 0) or frame >= 150 then
    return 1
  end
  local _, vy = getVelocity(id)
  setVelocity(id, speed, vy)
end
