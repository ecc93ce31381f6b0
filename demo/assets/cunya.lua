local D = require "_duzi"

-- The heroine's motion sheets for the field, each with its "H" twin holding
-- only her front hand, drawn over the sword she holds.
D.sheets("image/P/cunya/", nil, true)
