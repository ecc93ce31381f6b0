-- No items in this game.
return {}
