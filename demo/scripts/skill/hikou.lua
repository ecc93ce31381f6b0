-- 飛行: the heroine floats for a while, steered by the arrow keys, until
-- Left Shift is let go.
function hikou(id, frame)
  if frame == 1 then
    changeGravityDepend(id, 0)
    disableFriction(id)
  end
  local h, v = getCursorKeyInput(id)
  setVelocity(id, h * 4, v * 3)
  if frame >= 180 or (frame > 10 and getIsKeyPushed(id) == 0) then
    return 1
  end
end
