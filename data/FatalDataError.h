// A game-data table, the map index, a map file or the save file that the
// game cannot go on without. Thrown up to the entry function, which reports
// the message and ends the program; tests catch it instead.
#pragma once

#include <stdexcept>
#include <string>

class FatalDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
