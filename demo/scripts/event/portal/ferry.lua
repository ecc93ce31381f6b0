-- The ferry at the end of the village jetty. The ferryman only rows to the
-- shrine island once the village head has spoken of it.
function canEnter()
  if getFlag("sonchou_talked") >= 1 then
    return OPEN
  end
  return CLOSED
end

function whenEnter()
end

-- The portal's own event has nothing to say.
function cause()
  return 0
end

function load()
end

function result()
  return 1
end
