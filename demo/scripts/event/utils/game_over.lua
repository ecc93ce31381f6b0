-- Game-wide: what follows the heroine's defeat. The demo has no defeat to
-- answer yet (the heroine's hit points come with her), so nothing starts.
function cause()
  return 0
end

function load()
end

function result()
end
