/*
 * Lets SDL read an AssetStream through callbacks: wrapAssetStream keeps the stream's raw pointer
 * in the RWops, and size, seek, read and close fetch it back from there, while write just reports
 * an error.
 */
#include "platform/sdl/SdlAssetRW.h"

#include <cstdio>

namespace platform::sdl {
namespace {

AssetStream* streamOf(SDL_RWops* rw) { return static_cast<AssetStream*>(rw->hidden.unknown.data1); }

Sint64 rwSize(SDL_RWops* rw) { return streamOf(rw)->size(); }

Sint64 rwSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // Any whence other than RW_SEEK_CUR or RW_SEEK_END counts from the start.
  int w = whence == RW_SEEK_CUR ? SEEK_CUR : (whence == RW_SEEK_END ? SEEK_END : SEEK_SET);
  return streamOf(rw)->seek(offset, w);
}

size_t rwRead(SDL_RWops* rw, void* ptr, size_t size, size_t maxnum) {
  if (size == 0 || maxnum == 0) return 0;
  AssetStream* s = streamOf(rw);
  // Whole objects only, as stdio does; a partial tail is left unread.
  std::int64_t left = s->size() - s->tell();
  size_t want = maxnum;
  // With 10 bytes left, size 4 and maxnum 5, want becomes 10 / 4 = 2; a position past the end
  // counts as 0 left.
  if (left < static_cast<std::int64_t>(size * maxnum)) want = static_cast<size_t>(left < 0 ? 0 : left) / size;
  if (want == 0) return 0;
  size_t got = s->read(ptr, want * size);
  return got / size;
}

size_t rwWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("read-only asset");
  return 0;
}

int rwClose(SDL_RWops* rw) {
  // Must come before SDL_FreeRW, which frees the struct holding the stream's pointer.
  delete streamOf(rw);
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

SDL_RWops* wrapAssetStream(std::unique_ptr<AssetStream> stream) {
  if (!stream) return nullptr;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = rwSize;
  rw->seek = rwSeek;
  rw->read = rwRead;
  rw->write = rwWrite;
  rw->close = rwClose;
  // Ownership moves only once allocation has succeeded; on the early returns the unique_ptr still
  // deletes the stream.
  rw->hidden.unknown.data1 = stream.release();
  return rw;
}

}  // namespace platform::sdl
