-- Game-wide: what the companions say as they travel. Nobody travels with
-- the heroine in the demo yet, so nothing starts.
function cause()
  return 0
end

function load()
end

function result()
end
