#include "platform/sdl/SdlFonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
// After fontconfig.h and FreeType, which it needs.
#include <fontconfig/fcfreetype.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/AssetFile.h"
#include "platform/Encoding.h"
#include "platform/Log.h"

namespace platform::sdl {

struct SdlFonts::Face {
  Source source;  // keeps the bytes alive for SDL_ttf
  TTF_Font* fill = nullptr;
  TTF_Font* edge = nullptr;  // the same face with an outline, for edged types
  int size = 0;
  int type = kFontNormal;
  std::unordered_map<char32_t, Glyph> glyphs;

  void dropGlyphs() {
    for (auto& [ch, g] : glyphs) {
      if (g.fill) SDL_DestroyTexture(g.fill);
      if (g.edge) SDL_DestroyTexture(g.edge);
    }
    glyphs.clear();
  }
  ~Face() {
    dropGlyphs();
    if (edge) TTF_CloseFont(edge);
    if (fill) TTF_CloseFont(fill);
  }
};

namespace {

constexpr int kDefaultSize = 16;
constexpr int kDefaultThickness = 6;
constexpr int kMaxSize = 720;
// Thickness from this value up draws bold.
constexpr int kBoldThickness = 7;

bool sameName(const std::string& a, const std::string& b) {
  return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a.c_str()),
                            reinterpret_cast<const FcChar8*>(b.c_str())) == 0;
}

std::vector<std::string> familiesOf(FcPattern* p) {
  std::vector<std::string> out;
  FcChar8* s = nullptr;
  for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &s) == FcResultMatch; ++i)
    out.emplace_back(reinterpret_cast<const char*>(s));
  return out;
}

template <class B>
TTF_Font* openFont(const B& bytes, int index, int size) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  return TTF_OpenFontIndexRW(rw, 1, size, index);
}

// A white glyph with its coverage as alpha; without antialiasing the
// coverage is cut to fully on or off.
SDL_Texture* glyphTexture(SDL_Renderer* r, TTF_Font* font, char32_t ch, bool antialias) {
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(ch), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) return nullptr;
  if (!antialias) {
    for (int y = 0; y < argb->h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < argb->w; ++x) row[x] = (row[x] >> 24) >= 128 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    }
  }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, argb->w, argb->h);
  if (t) SDL_UpdateTexture(t, nullptr, argb->pixels, argb->pitch);
  SDL_FreeSurface(argb);
  return t;
}

}  // namespace

SdlFonts::SdlFonts(std::shared_ptr<Context> ctx, std::shared_ptr<SdlGraphics> graphics)
    : ctx_(std::move(ctx)), graphics_(std::move(graphics)) {
  ttfReady_ = TTF_Init() == 0;
  // fontconfig reads the system's configuration and font list on its first
  // match (findSystem), or on a thread once asked ahead, not here: the
  // game's own font files need neither, and reading them took a tenth of the
  // start-up.
}

SdlFonts::~SdlFonts() {
  if (systemReader_.joinable()) systemReader_.join();
  faces_.clear();
  if (ttfReady_) TTF_Quit();
}

void SdlFonts::releaseAll() {
  for (auto& [h, f] : faces_) f->dropGlyphs();
}

SdlFonts::FileBytes::~FileBytes() {
  if (mapped_) munmap(const_cast<void*>(mapped_), size_);
}

SdlFonts::Bytes SdlFonts::fileBytes(const std::string& path, bool plain) {
  if (plain) {
    const int fd = ::open(toSlashPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    void* m = MAP_FAILED;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      m = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (fd >= 0) ::close(fd);
    if (m != MAP_FAILED) return std::make_shared<const FileBytes>(m, static_cast<std::size_t>(st.st_size));
  }
  std::vector<std::uint8_t> data;
  if (!readAsset(path, data) || data.empty()) return nullptr;
  return std::make_shared<const FileBytes>(std::move(data));
}

bool SdlFonts::addFontFile(const std::string& path) {
  Bytes bytes = fileBytes(path, !servedByOpener(path));
  if (!bytes) return false;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  // Every name of every face in the file (fontconfig reads the localised
  // names too, so a Japanese face is found by its Japanese name).
  bool any = false;
  long faceCount = 1;
  for (long i = 0; i < faceCount; ++i) {
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), i, &ft) != 0) break;
    faceCount = ft->num_faces;
    FcPattern* p = FcFreeTypeQueryFace(ft, reinterpret_cast<const FcChar8*>(path.c_str()),
                                       static_cast<unsigned>(i), nullptr);
    FontFile file{bytes, static_cast<int>(i), {}};
    if (p) {
      file.families = familiesOf(p);
      FcPatternDestroy(p);
    }
    if (file.families.empty() && ft->family_name) file.families.emplace_back(ft->family_name);
    FT_Done_Face(ft);
    files_.push_back(std::move(file));
    any = true;
  }
  FT_Done_FreeType(lib);
  return any;
}

bool SdlFonts::findRegistered(const std::string& utf8, Source& out) const {
  for (const FontFile& f : files_)
    for (const std::string& name : f.families)
      if (sameName(name, utf8)) {
        out = Source{f.bytes, f.index};
        return true;
      }
  return false;
}

// `exact`: the matched face must carry the asked name (fontconfig always
// answers with its closest face otherwise).
void SdlFonts::readSystemFontsAhead() {
  // Once: fontconfig keeps what it read for the process.
  if (systemAsked_) return;
  systemAsked_ = true;
  systemReader_ = std::thread([] { FcInit(); });
}

bool SdlFonts::findSystem(const std::string& utf8, bool exact, Source& out) const {
  if (systemReader_.joinable()) systemReader_.join();
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(""));
  if (!pat) return false;
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  if (!exact) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!m) return false;
  bool ok = true;
  if (exact) {
    auto fam = familiesOf(m);
    ok = std::any_of(fam.begin(), fam.end(), [&](const std::string& n) { return sameName(n, utf8); });
  }
  FcChar8* file = nullptr;
  int index = 0;
  if (ok) ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) FcPatternGetInteger(m, FC_INDEX, 0, &index);
  Bytes bytes;
  if (ok) {
    std::weak_ptr<const FileBytes>& cached = systemFiles_[reinterpret_cast<const char*>(file)];
    bytes = cached.lock();
    // The system's fonts are plain files.
    if (!bytes) {
      bytes = fileBytes(reinterpret_cast<const char*>(file), true);
      cached = bytes;
    }
    ok = bytes != nullptr;
  }
  FcPatternDestroy(m);
  if (!ok) return false;
  out = Source{std::move(bytes), index};
  return true;
}

Handle SdlFonts::createFont(const std::string& faceCp932, int size, int thickness, int fontType,
                            int edgeSize) {
  if (!ttfReady_) return kNone;
  if (size <= 0) size = kDefaultSize;
  // Glyph pictures of a bigger font would not fit on the screen anyway.
  size = std::min(size, kMaxSize);
  if (thickness < 0) thickness = kDefaultThickness;
  if (fontType < 0) fontType = kFontNormal;
  if (edgeSize <= 0) edgeSize = 1;
  std::string name = cp932ToUtf8(faceCp932);
  Source src;
  if (!findRegistered(name, src) && !findSystem(name, true, src)) {
    logLine("フォント「" + faceCp932 + "」が見つかりません。デフォルトのフォントを使います。");
    bool found =
        !defaultFace_.empty() && (findRegistered(defaultFace_, src) || findSystem(defaultFace_, true, src));
    if (!found && !findSystem("sans-serif", false, src)) return kNone;
  }
  auto f = std::make_unique<Face>();
  f->source = src;
  f->size = size;
  f->type = fontType;
  f->fill = openFont(*src.bytes, src.index, size);
  if (!f->fill) return kNone;
  int style = thickness >= kBoldThickness ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
  TTF_SetFontStyle(f->fill, style);
  if (fontType & kFontEdge) {
    f->edge = openFont(*src.bytes, src.index, size);
    if (f->edge) {
      TTF_SetFontStyle(f->edge, style);
      TTF_SetFontOutline(f->edge, edgeSize);
    }
  }
  Handle h = next_++;
  faces_.emplace(h, std::move(f));
  return h;
}

void SdlFonts::deleteFont(Handle h) {
  faces_.erase(h);
  if (h == default_) default_ = kNone;
}

void SdlFonts::setDefaultFont(const std::string& faceCp932, int size, int thickness) {
  Handle old = default_;
  default_ = kNone;
  defaultFace_.clear();
  Handle h = createFont(faceCp932, size, thickness, -1);
  if (old != kNone) faces_.erase(old);
  // Later misses fall back to this face only when it really exists.
  Source probe;
  std::string name = cp932ToUtf8(faceCp932);
  if (findRegistered(name, probe) || findSystem(name, true, probe)) defaultFace_ = name;
  default_ = h;
}

Handle SdlFonts::defaultFont() { return default_; }

SdlFonts::Face* SdlFonts::face(Handle h) {
  auto it = faces_.find(h);
  return it == faces_.end() ? nullptr : it->second.get();
}

SdlFonts::Glyph& SdlFonts::glyph(Face& f, char32_t ch) {
  auto it = f.glyphs.find(ch);
  if (it != f.glyphs.end()) return it->second;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (TTF_GlyphMetrics32(f.fill, static_cast<Uint32>(ch), &minx, &maxx, &miny, &maxy, &adv) == 0) {
    g.advance = adv;
    g.xOffset = std::min(0, minx);
  }
  if (ctx_->renderer) {
    bool aa = (f.type & kFontAntialiasing) != 0;
    g.fill = glyphTexture(ctx_->renderer, f.fill, ch, aa);
    if (f.edge) g.edge = glyphTexture(ctx_->renderer, f.edge, ch, aa);
  }
  return f.glyphs.emplace(ch, g).first->second;
}

void SdlFonts::drawString(float x, float y, const std::string& textCp932, Color c, Handle font, Color edge) {
  Face* f = face(font);
  if (!f || !ctx_->renderer) return;
  std::u32string text = cp932ToUtf32(textCp932);
  const int skip = TTF_FontLineSkip(f->fill);
  // Edges first, so that a neighbour's edge never covers a letter.
  for (int pass = f->edge ? 0 : 1; pass < 2; ++pass) {
    float px = x, py = y;
    for (char32_t ch : text) {
      if (ch == U'\n') {
        px = x;
        py += static_cast<float>(skip);
        continue;
      }
      Glyph& g = glyph(*f, ch);
      if (pass == 1 && g.fill) {
        graphics_->drawTinted(g.fill, px + g.xOffset, py, c);
      } else if (pass == 0 && g.edge && g.fill) {
        // The outlined glyph is centred on the plain one.
        int fw = 0, fh = 0, ew = 0, eh = 0;
        SDL_QueryTexture(g.fill, nullptr, nullptr, &fw, &fh);
        SDL_QueryTexture(g.edge, nullptr, nullptr, &ew, &eh);
        graphics_->drawTinted(g.edge, px + g.xOffset - (ew - fw) / 2.0f, py - (eh - fh) / 2.0f, edge);
      }
      px += static_cast<float>(g.advance);
    }
  }
}

int SdlFonts::stringWidth(const std::string& textCp932, Handle font) {
  Face* f = face(font);
  if (!f) return 0;
  int widest = 0, line = 0;
  for (char32_t ch : cp932ToUtf32(textCp932)) {
    if (ch == U'\n') {
      line = 0;
      continue;
    }
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(f->fill, static_cast<Uint32>(ch), &minx, &maxx, &miny, &maxy, &adv) == 0)
      line += adv;
    widest = std::max(widest, line);
  }
  return widest;
}

int SdlFonts::fontSize(Handle font) {
  Face* f = face(font);
  return f ? f->size : 0;
}

int SdlFonts::lineHeight(Handle font) {
  Face* f = face(font);
  return f ? TTF_FontLineSkip(f->fill) : 0;
}

}  // namespace platform::sdl

// GCC says so by __SANITIZE_ADDRESS__, clang (the fuzzers' build) by
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define LAKESONG_LEAKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAKESONG_LEAKS_CHECKED 1
#endif
#endif
#if defined(LAKESONG_LEAKS_CHECKED)
// fontconfig loses a few bytes while it parses the system's configuration
// (once per process), and so does D-Bus, which SDL opens for a real window;
// vorbisfile loses what it read of a damaged Ogg Vorbis file's headers when
// it refuses to open it (a known fault of the library, a few bytes to some
// kilobytes each time). None is ours to fix, so the leak checker leaves
// allocations made inside them alone.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libvorbisfile.so\n";
}
#endif
