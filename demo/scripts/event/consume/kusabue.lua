-- The grass flute: a use blows one tune and wears it out. A use runs load()
-- once and then result(); the 1 it leaves says the flute is used up.
function cause()
  return 0
end

function load()
end

function result()
  setFlag("kusabue_blown", math.max(getFlag("kusabue_blown"), 0) + 1)
  return 1
end
