-- What the game says of itself: its name, shown in the window's title and
-- by `lakesong --version`. A game made from the kit writes its own.
return {
  title = "みずうみのうた",
}
