-- Game-wide: runs on every map, in the field and in events. A new game's
-- heroine knows her first skills (those of master level 1) but has them on
-- no button and carries nothing, so the first time she stands anywhere she
-- finds the stroke on X and the wave on Z and X pressed together once her
-- tension is full (the button of the full-tension skill: plain Z is also the
-- key that talks), and takes up her branch as her sword. X with an arrow
-- held is a button of
-- its own (running, looking up, crouching): the stroke sits on those too, so
-- that X always swings.
function cause()
  if getFlag("first_skills") < 1 then
    return 1
  end
  return 0
end

function load()
end

function result()
  masterSkill("水切り")
  masterSkill("大波")
  setSkill("水切り", SKILL_X)
  setSkill("水切り", SKILL_XS)
  setSkill("水切り", SKILL_XU)
  setSkill("水切り", SKILL_XD)
  setSkill("大波", SKILL_ZX)
  gainAndEquipSword("木の枝")
  setFlag("first_skills", 1)
end
