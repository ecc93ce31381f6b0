// The pictures of mixed records' segments, shared by path across the whole
// process: every segment of one path draws the same graph.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "data/records/ImageRecords.h"

struct ImageData::ImageSegmentData::ImageSegmentHandleData {
  explicit ImageSegmentHandleData(std::string path_) : path(std::move(path_)) {}
  // Loads the picture once; false afterwards.
  bool load();
  // Deletes a loaded picture and says so.
  void release();

  std::string path;
  int handle = -1;
  bool loaded = false;
};

using ImageSegmentHandleData = ImageData::ImageSegmentData::ImageSegmentHandleData;

// Path -> shared picture of every segment loaded so far.
std::map<std::string, std::shared_ptr<ImageSegmentHandleData>>& imageSegmentHandles();

// Marks the segment loaded and loads its shared picture; false when the
// segment was loaded before or its picture already was.
bool loadImageSegment(ImageData::ImageSegmentData& segment);
// The shared picture's handle, -1 when the entry is gone.
int imageSegmentHandle(const ImageData::ImageSegmentData& segment);

// The load and release of an image record's pictures (the record's hooks).
bool loadImageRecord(ImageData& record);
bool releaseImageRecord(ImageData& record);
