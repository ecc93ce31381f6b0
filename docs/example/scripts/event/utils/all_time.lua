-- Game-wide, on every map: the first time the heroine stands anywhere she
-- learns her swing and finds it on X.
function cause()
  if getFlag("first_skills") < 1 then
    return 1
  end
  return 0
end

function load()
end

function result()
  masterSkill("ひと振り")
  setSkill("ひと振り", SKILL_X)
  setFlag("first_skills", 1)
end
