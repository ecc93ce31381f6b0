-- Game-wide: runs on every map, in the field and in events. The demo needs
-- nothing watched all the time.
function cause()
  return 0
end

function load()
end

function result()
end
