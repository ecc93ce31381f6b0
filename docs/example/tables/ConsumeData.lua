-- None in this game.
return {}
