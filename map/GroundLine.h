// A ground line of the map. For now only the footstep sound it names.
#pragma once

#include <string>

class GroundLine {
 public:
  explicit GroundLine(std::string footSE = "foot_default") : footSE(std::move(footSE)) {}
  const std::string& getFootSE() const { return footSE; }

 private:
  std::string footSE;
};
