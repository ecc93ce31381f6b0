// Fonts over SDL2_ttf: faces found among the privately registered font files
// first, then through fontconfig; text drawn from a cache of glyph textures.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Fonts.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlParts.h"

namespace platform::sdl {

class SdlFonts : public Fonts {
 public:
  SdlFonts(std::shared_ptr<Context> ctx, std::shared_ptr<SdlGraphics> graphics);
  ~SdlFonts() override;

  bool addFontFile(const std::string& path) override;
  void readSystemFontsAhead() override;
  Handle createFont(const std::string& faceCp932, int size, int thickness, int fontType,
                    int edgeSize = -1) override;
  void deleteFont(Handle h) override;
  void setDefaultFont(const std::string& faceCp932, int size, int thickness) override;
  Handle defaultFont() override;

  void drawString(float x, float y, const std::string& textCp932, Color c, Handle font,
                  Color edge = 0) override;
  int stringWidth(const std::string& textCp932, Handle font) override;
  int fontSize(Handle font) override;
  int lineHeight(Handle font) override;

  // Drops every glyph texture; called before the renderer goes away.
  void releaseAll();

 private:
  // A font file's bytes: read into memory, or a plain file mapped read-only
  // (only the pages FreeType reads are brought in).
  class FileBytes {
   public:
    explicit FileBytes(std::vector<std::uint8_t> read) : read_(std::move(read)) {}
    FileBytes(const void* mapped, std::size_t size) : mapped_(mapped), size_(size) {}
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    const std::uint8_t* data() const { return mapped_ ? static_cast<const std::uint8_t*>(mapped_) : read_.data(); }
    std::size_t size() const { return mapped_ ? size_ : read_.size(); }

   private:
    std::vector<std::uint8_t> read_;
    const void* mapped_ = nullptr;
    std::size_t size_ = 0;
  };
  using Bytes = std::shared_ptr<const FileBytes>;
  // The file's bytes, mapped when `plain` (no archive serves it), else read
  // through the asset opener; null when it cannot be had or is empty.
  static Bytes fileBytes(const std::string& path, bool plain);
  struct Source {
    Bytes bytes;
    int index = 0;
  };
  struct FontFile {
    Bytes bytes;
    int index = 0;
    std::vector<std::string> families;  // UTF-8, every name the file gives
  };
  struct Glyph {
    SDL_Texture* fill = nullptr;
    SDL_Texture* edge = nullptr;
    int advance = 0;
    int xOffset = 0;
  };
  struct Face;

  bool findRegistered(const std::string& utf8, Source& out) const;
  bool findSystem(const std::string& utf8, bool exact, Source& out) const;
  Face* face(Handle h);
  Glyph& glyph(Face& f, char32_t ch);

  std::shared_ptr<Context> ctx_;
  std::shared_ptr<SdlGraphics> graphics_;
  std::vector<FontFile> files_;
  // System font files by path, read once while some face still uses them.
  mutable std::unordered_map<std::string, std::weak_ptr<const FileBytes>> systemFiles_;
  std::unordered_map<Handle, std::unique_ptr<Face>> faces_;
  Handle next_ = 1;
  Handle default_ = kNone;
  std::string defaultFace_;  // UTF-8
  bool ttfReady_ = false;
  // Reads fontconfig's configuration and font list once asked to; the
  // first lookup of a system face waits for it.
  mutable std::thread systemReader_;
  bool systemAsked_ = false;
};

}  // namespace platform::sdl
