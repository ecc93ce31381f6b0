-- Game-wide, on every map: the first time the heroine stands anywhere her
-- swing is put on X. She knows it from the start (its masterLevel is 1: a
-- new game teaches every such skill), so it needs no masterSkill.
function cause()
  if getFlag("first_skills") < 1 then
    return 1
  end
  return 0
end

function load()
end

function result()
  setSkill("ひと振り", SKILL_X)
  setFlag("first_skills", 1)
end
