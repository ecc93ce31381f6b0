-- ジャンプキャンセル: leaves a stroke that has hit by jumping up; another
-- skill may follow in the air.
function jumpcancel(id, frame)
  if frame == 1 then
    setVelocity(id, 0, getJumpVel(id))
    enableCancel(id)
    forceCancel(id)
  end
  if frame >= 8 then
    return 1
  end
end
