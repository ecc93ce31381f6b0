local D = require "_duzi"

-- Natsume, the fishing master's daughter who walks with the heroine: dark
-- hair in a tail, no hat, a rust-red smock and dark trousers.
D.sheets("image/P/natsume/", {
  hat = false, tail = true,
  hair = "#3b2c2a", hat_band = "#d9b45a",
  tunic = "#c46f55", tunic_dk = "#9c5442", trousers = "#4d5168",
})
