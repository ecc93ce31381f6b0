// Everything of the image classes that reads image records: the loading and
// release of the records' pictures, the shared segment pictures, and the
// constructors from records and placements.
#include <algorithm>

#include "data/records/MapRecords.h"
#include "platform/Log.h"
#include "platform/Graphics.h"
#include "core/Lifecycle.h"
#include "services/graphics/HandleImage.h"
#include "services/graphics/ImageSegments.h"
#include "services/graphics/MixedImage.h"
#include "core/ScriptHost.h"
#include "core/ScriptReport.h"

namespace {

void registerPendingLoad(int handle, const std::string& path) {
  const RecordHooks& h = recordHooks();
  if (h.registerPendingLoad) h.registerPendingLoad(handle, path);
}

}  // namespace

bool imageLoadsAsync() {
  const RecordHooks& h = recordHooks();
  return h.isAsyncLoading && h.isAsyncLoading();
}

void installImageRecordHooks() {
  RecordHooks& h = recordHooks();
  if (!h.loadImage) h.loadImage = loadImageRecord;
  if (!h.releaseImage) h.releaseImage = releaseImageRecord;
}

// ---------------------------------------------------------------------------
// Record pictures

bool loadImageRecord(ImageData& d) {
  if (d.isMixed) {
    if (d.loaded) return false;
    d.loaded = true;
    for (ImageData::OneMixedFrame& frame : d.mixedFrames) {
      for (ImageData::ImageSegmentData& segment : frame.segments) loadImageSegment(segment);
    }
    return true;
  }
  const std::string path = d.getPath();
  if (d.frames.empty()) {
    // Nothing could show a picture of it; one line, and nothing is loaded.
    if (!d.loaded) logLine(path + "には描画するコマがありません");
    d.loaded = true;
    return false;
  }
  if (static_cast<int>(d.frames.size()) != d.totalNum)
    logLine(path + "の描画枚数と画像総数が異なっています。");
  if (d.loaded) return false;
  d.loaded = true;
  platform::Graphics& g = platform::graphics();
  const bool async = imageLoadsAsync();
  if (d.totalNum == 1) {
    const int handle = g.loadPicture(path);
    // Otherwise it would show nothing without a word (a load ahead says so
    // when it is waited for).
    if (handle == platform::kNone && !async) reportMistake(path + "が読み込めませんでした");
    if (d.xSize == -1 && d.ySize == -1 && !async) g.pictureSize(handle, d.xSize, d.ySize);
    d.frames.front().handle = handle;
    if (async) registerPendingLoad(handle, path);
  } else if (d.totalNum > 1) {
    if (d.xSplit <= 0 || d.ySplit <= 0 || d.xSize <= 0 || d.ySize <= 0) {
      logLine(path + "の分割サイズが不正です");
      return true;
    }
    std::vector<int> handles;
    if (!g.loadDividedPicture(path, d.totalNum, d.xSplit, d.ySplit, d.xSize, d.ySize, handles))
      reportMistake(path + "が読み込めませんでした");
    const std::size_t n = std::min(handles.size(), d.frames.size());
    for (std::size_t i = 0; i < n; ++i) d.frames[i].handle = handles[i];
    // Pictures no frame takes are not kept.
    for (std::size_t i = n; i < handles.size(); ++i) g.deletePicture(handles[i]);
    if (async) {
      for (std::size_t i = 0; i < n; ++i) registerPendingLoad(handles[i], path);
    }
  }
  return true;
}

bool releaseImageRecord(ImageData& d) {
  if (d.isMixed || !d.loaded) return false;
  d.loaded = false;
  platform::Graphics& g = platform::graphics();
  if (d.totalNum == 1) {
    if (!d.frames.empty()) {
      g.deletePicture(d.frames.front().handle);
      d.frames.front().handle = -1;
    }
  } else {
    for (HandleAndDrawFrame& f : d.frames) {
      g.deletePicture(f.handle);
      f.handle = -1;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Segment pictures

std::map<std::string, std::shared_ptr<ImageSegmentHandleData>>& imageSegmentHandles() {
  static std::map<std::string, std::shared_ptr<ImageSegmentHandleData>> table;
  return table;
}

bool ImageSegmentHandleData::load() {
  if (loaded) return false;
  loaded = true;
  handle = platform::graphics().loadPicture(path);
  if (imageLoadsAsync()) registerPendingLoad(handle, path);
  return true;
}

void ImageSegmentHandleData::release() {
  if (!loaded) return;
  loaded = false;
  platform::graphics().deletePicture(handle);
  handle = -1;
  logTrace("released : " + path);
}

bool loadImageSegment(ImageData::ImageSegmentData& segment) {
  if (segment.loaded) return false;
  segment.loaded = true;
  const std::string path = segment.directory + segment.fileName;
  std::shared_ptr<ImageSegmentHandleData>& entry = imageSegmentHandles()[path];
  if (!entry) entry = std::make_shared<ImageSegmentHandleData>(path);
  segment.handleData = entry;
  return entry->load();
}

int imageSegmentHandle(const ImageData::ImageSegmentData& segment) {
  std::shared_ptr<ImageSegmentHandleData> entry = segment.handleData.lock();
  return entry ? entry->handle : -1;
}

// ---------------------------------------------------------------------------
// Image

void Image::takeRecord(ImageData& r) {
  r.load();
  width = r.xSize;
  height = r.ySize;
  frames.clear();
  frames.reserve(r.frames.size());
  for (const HandleAndDrawFrame& f : r.frames) frames.push_back({f.drawFrame, f.seName, f.handle});
  current = 0;
  centreX = width / 2;
  centreY = height / 2;
}

Image::Image(ImageData& r, bool screenSpace_, bool followOwnerFacing_, const std::shared_ptr<Anchor>& owner_,
             double depth_)
    : rot(r.rot),
      scaleX(r.xExtendRate),
      scaleY(r.yExtendRate),
      record(&r),
      name(r.fileName),
      width(r.xSize),
      height(r.ySize),
      xBody(r.xBody),
      yBody(r.yBody),
      xImageBias(r.xImageBias),
      yImageBias(r.yImageBias),
      layer(r.drawLayer),
      loopStartNum(r.loopStartNum),
      screenSpace(screenSpace_),
      owner(owner_),
      totalNum(r.totalNum),
      followOwnerFacing(followOwnerFacing_),
      balloonX(static_cast<int>(r.balloonPosition.x)),
      balloonY(static_cast<int>(r.balloonPosition.y)),
      balloonPositionActive(r.isBalloonPositionActive),
      depth(depth_) {
  installImageRecordHooks();
  ++r.useCount;
  holdsUse = true;
  takeRecord(r);
}

Image::Image(const BgImageData& p, ImageData* r, const std::shared_ptr<Anchor>& owner_)
    : record(r), name(p.fileName), owner(owner_), totalNum(1), followOwnerFacing(true) {
  installImageRecordHooks();
  if (r) {
    if (!r->isMixed) {
      ++r->useCount;
      holdsUse = true;
      r->registerLoaded();
    }
    xBody = r->xBody;
    yBody = r->yBody;
    xImageBias = r->xImageBias;
    yImageBias = r->yImageBias;
    loopStartNum = r->loopStartNum;
    takeRecord(*r);
  } else {
    width = height = xBody = yBody = 100;
    centreX = centreY = 50;
  }
  x = p.position.x;
  y = p.position.y;
  depth = p.distance;
  rot = p.rot;
  scaleX = p.xExtendRate;
  scaleY = p.yExtendRate;
  layer = p.layer;
  facingLeft = p.isTurn;
  alpha = 255;
  if (!p.scriptName.empty()) setUpScript(p.scriptName);
}

Image::~Image() {
  dropScript();
  // Once the game is quitting (or gone, at exit) the records may already be
  // freed. Only a use that was taken is given back.
  if (record && holdsUse && !Lifecycle::current().isQuitting() && !Lifecycle::gameGone()) --record->useCount;
}

std::shared_ptr<Image> makeImage(ImageData& record, bool screenSpace, bool followOwnerFacing,
                                 const std::shared_ptr<Anchor>& owner, double depth) {
  if (record.isMixed)
    return std::make_shared<MixedImage>(record, screenSpace, followOwnerFacing, owner, depth);
  return std::make_shared<Image>(record, screenSpace, followOwnerFacing, owner, depth);
}

// ---------------------------------------------------------------------------
// MixedImage

void MixedImage::takeMixedFrames(ImageData& r) {
  mixedFrames.clear();
  for (ImageData::OneMixedFrame& f : r.mixedFrames) {
    MixedFrame frame;
    frame.frame = f.frame;
    frame.seName = f.seName;
    for (ImageData::ImageSegmentData& s : f.segments) {
      auto seg = std::make_shared<ImageSegment>();
      seg->directory = s.directory;
      seg->fileName = s.fileName;
      seg->xCenter = s.xCenter;
      seg->yCenter = s.yCenter;
      seg->rot = s.rot;
      seg->xEx = s.xEx;
      seg->yEx = s.yEx;
      seg->opacity = s.opacity;
      seg->blend = s.blend;
      loadImageSegment(s);
      seg->handle = imageSegmentHandle(s);
      frame.segments.push_back(std::move(seg));
    }
    mixedFrames.push_back(std::move(frame));
  }
  currentMixed = 0;
}

MixedImage::MixedImage(ImageData& r, bool screenSpace_, bool followOwnerFacing_,
                       const std::shared_ptr<Anchor>& owner_, double depth_)
    : Image(r, screenSpace_, followOwnerFacing_, owner_, depth_) {
  takeMixedFrames(r);
}

MixedImage::MixedImage(const BgImageData& p, ImageData* r, const std::shared_ptr<Anchor>& owner_)
    : Image(p, r, owner_) {
  if (r) takeMixedFrames(*r);
}

MixedImage::~MixedImage() { mixedFrames.clear(); }

// ---------------------------------------------------------------------------
// HandleImage

HandleImage::HandleImage(ImageData& r, int layer_) : record(&r), layer(layer_) {
  installImageRecordHooks();
  ++r.useCount;
  r.load();
  handle = r.frames.empty() ? platform::kNone : r.frames.front().handle;
  width = r.xSize;
  height = r.ySize;
}

HandleImage::~HandleImage() {
  if (record && !Lifecycle::current().isQuitting() && !Lifecycle::gameGone()) --record->useCount;
}
