-- Game-wide: what companions say as they travel. This game has none.
function cause()
  return 0
end

function load()
end

function result()
end
