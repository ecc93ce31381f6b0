-- おんぶ: the heroine carries her companion while Left Shift is held.
function onbu(id, frame)
  if frame == 1 then
    if ownFriend(id, "ナツメ") == 0 then
      return 1
    end
    disableJump(id)
    setRunSpeed(id, 4)
  end
  if getIsKeyPushed(id) == 0 then
    releaseMover(id)
    return 1
  end
end
