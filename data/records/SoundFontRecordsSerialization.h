// The archive routines of the music, sound-effect and font records
// (SoundFontRecords.h).
#pragma once

#include "data/records/RecordSerialization.h"
#include "data/records/SoundFontRecords.h"

template <class Ar>
void BGMData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("directory", directory);
  ar& make_nvp("fileName", fileName);
  ar& make_nvp("loopStartTime", loopStartTime);
  ar& make_nvp("masterVol", masterVol);
}

template <class Ar>
void SEData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("directory", directory);
  ar& make_nvp("secondName", secondName);
  ar& make_nvp("fileName", fileName);
  ar& make_nvp("masterVol", masterVol);
}

template <class Ar>
void FontData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("name", name);
  ar& make_nvp("faceName", faceName);
  ar& make_nvp("fontSize", fontSize);
  ar& make_nvp("alignment", alignment);
  ar& make_nvp("thick", thick);
  ar& make_nvp("fontType", fontType);
  ar& make_nvp("spacex", spacex);
  ar& make_nvp("spacey", spacey);
  ar& make_nvp("maxCols", maxCols);
  ar& make_nvp("maxRows", maxRows);
  ar& make_nvp("R", R);
  ar& make_nvp("G", G);
  ar& make_nvp("B", B);
  if constexpr (Ar::is_loading::value) color = computeColor();
}

// Stored by value only (see MapRecordsSerialization.h).
BOOST_CLASS_EXPORT_KEY2(BGMData, "BGMData")
