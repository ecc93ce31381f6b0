// The record side of a polygon image, apart from the shell's geometry: the
// records bring their own point types.
#include <boost/serialization/library_version_type.hpp>

#include "data/records/ImageRecords.h"
#include "platform/System.h"

class ImageData;
int loadPolygonTexture(ImageData& data);

int loadPolygonTexture(ImageData& data) {
  ++data.useCount;
  platform::System& sys = platform::system();
  // The texture must be there before the points get their texture
  // coordinates, so it is never loaded asynchronously.
  bool async = sys.asyncLoad();
  if (async) sys.setAsyncLoad(false);
  data.load();
  if (async) sys.setAsyncLoad(true);
  return data.frames.empty() ? platform::kNone : data.frames.front().handle;
}
