-- The game's own name: the window's title and `lakesong --version` show it.
return {
  title = "池のほとり",
}
