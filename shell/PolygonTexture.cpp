// The record side of a polygon image, apart from the shell's geometry: the
// records bring their own point types.
#include <boost/serialization/library_version_type.hpp>

#include "data/records/ImageRecords.h"
#include "platform/Platform.h"

class ImageData;
int loadPolygonTexture(ImageData& data);

int loadPolygonTexture(ImageData& data) {
  ++data.useCount;
  platform::System& sys = platform::system();
  // The texture must be there before the points get their texture
  // coordinates, so it is never loaded asynchronously.
  // The map factory's flag goes off too: otherwise the picture would be
  // entered among the pending loads and its size never asked for.
  const RecordHooks& hooks = recordHooks();
  const bool async = sys.asyncLoad();
  const bool factoryAsync = hooks.isAsyncLoading && hooks.isAsyncLoading();
  if (async) sys.setAsyncLoad(false);
  if (factoryAsync && hooks.setAsyncLoading) hooks.setAsyncLoading(false);
  data.load();
  if (factoryAsync && hooks.setAsyncLoading) hooks.setAsyncLoading(true);
  if (async) sys.setAsyncLoad(true);
  return data.frames.empty() ? platform::kNone : data.frames.front().handle;
}
