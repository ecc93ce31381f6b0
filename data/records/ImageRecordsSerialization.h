// The archive routines of the picture records (ImageRecords.h).
#pragma once

#include "data/records/ImageRecords.h"
#include "data/records/RecordSerialization.h"

template <class Ar>
void HandleAndDrawFrame::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("drawFrame", drawFrame);
  ar& make_nvp("seName", seName);
}

template <class Ar>
void ImageData::ImageSegmentData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("directory", directory);
  ar& make_nvp("fileName", fileName);
  ar& make_nvp("xCenter", xCenter);
  ar& make_nvp("yCenter", yCenter);
  ar& make_nvp("rot", rot);
  ar& make_nvp("xEx", xEx);
  ar& make_nvp("yEx", yEx);
  ar& make_nvp("opacity", opacity);
  ar& make_nvp("blend", blend);
}

template <class Ar>
void ImageData::OneMixedFrame::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("frame", frame);
  ar& make_nvp("segments", segments);
  ar& make_nvp("seName", seName);
}

template <class Ar>
void ImageData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("directory", directory);
  ar& make_nvp("fileName", fileName);
  ar& make_nvp("totalNum", totalNum);
  ar& make_nvp("xSplit", xSplit);
  ar& make_nvp("ySplit", ySplit);
  ar& make_nvp("xSize", xSize);
  ar& make_nvp("ySize", ySize);
  ar& make_nvp("frames", frames);
  ar& make_nvp("xBody", xBody);
  ar& make_nvp("yBody", yBody);
  ar& make_nvp("xImageBias", xImageBias);
  ar& make_nvp("yImageBias", yImageBias);
  ar& make_nvp("drawLayer", drawLayer);
  ar& make_nvp("loopStartNum", loopStartNum);
  ar& make_nvp("isMixed", isMixed);
  ar& make_nvp("rot", rot);
  ar& make_nvp("isTurn", isTurn);
  ar& make_nvp("balloonPosition", balloonPosition);
  ar& make_nvp("isBalloonPositionActive", isBalloonPositionActive);
  ar& make_nvp("mixedFrames", mixedFrames);
  ar& make_nvp("xExtendRate", xExtendRate);
  ar& make_nvp("yExtendRate", yExtendRate);
}

template <class Ar>
void OnePlayerFrame::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("drawFrame", drawFrame);
  ar& make_nvp("weaponNum", weaponNum);
  ar& make_nvp("weaponx", weaponx);
  ar& make_nvp("weapony", weapony);
  ar& make_nvp("weaponRot", weaponRot);
  ar& make_nvp("frameName", frameName);
}

template <class Ar>
void PlayerImageData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("imageDirName", imageDirName);
  ar& make_nvp("secondName", secondName);
  ar& make_nvp("frames", frames);
  ar& make_nvp("xSize", xSize);
  ar& make_nvp("ySize", ySize);
  ar& make_nvp("xBody", xBody);
  ar& make_nvp("yBody", yBody);
  ar& make_nvp("xImageBias", xImageBias);
  ar& make_nvp("yImageBias", yImageBias);
  ar& make_nvp("drawLayer", drawLayer);
  ar& make_nvp("loopStartNum", loopStartNum);
}

template <class Ar>
void ImageTextData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("directory", directory);
  ar& make_nvp("fileName", fileName);
  ar& make_nvp("totalNum", totalNum);
  ar& make_nvp("xSplit", xSplit);
  ar& make_nvp("ySplit", ySplit);
  ar& make_nvp("xSize", xSize);
  ar& make_nvp("ySize", ySize);
  ar& make_nvp("layer", layer);
  ar& make_nvp("rows", rows);
}

template <class Ar>
void FloorImageData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("fileName", fileName);
  ar& make_nvp("interval", interval);
}

// Stored by value only (see MapRecordsSerialization.h).
BOOST_CLASS_EXPORT_KEY2(ImageData, "ImageData")
