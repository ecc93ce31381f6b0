-- Game-wide: what the companions say as they travel. Natsume, who joins
-- in the village, has no travel lines yet, so nothing starts.
function cause()
  return 0
end

function load()
end

function result()
end
