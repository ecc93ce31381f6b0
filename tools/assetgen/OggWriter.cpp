/*
 * Feeds samples to libvorbis in chunks and writes the resulting Ogg pages as they fill. Data
 * passes from the analysis buffer to blocks, from blocks to packets and from packets to pages, and
 * each stage is drained before more samples go in. Encoder owns the library state and releases it
 * on every return path.
 */
#include "tools/assetgen/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace assetgen {

namespace {

struct Encoder {
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_dsp_state vd;
  vorbis_block vb;
  ogg_stream_state os;
  // Mark which parts have been initialised, so that an early return clears only those.
  bool dsp = false, stream = false;
  Encoder() {
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
  }
  ~Encoder() {
    // Torn down in the reverse order of initialisation, as the block and the analysis state build
    // on vi.
    if (stream) ogg_stream_clear(&os);
    if (dsp) {
      vorbis_block_clear(&vb);
      vorbis_dsp_clear(&vd);
    }
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
  }
};

bool writePage(FILE* f, const ogg_page& page) {
  return std::fwrite(page.header, 1, page.header_len, f) == static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, f) == static_cast<size_t>(page.body_len);
}

}  // namespace

std::string writeOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality,
                     uint32_t serial) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return "cannot open " + path + " for writing";
  Encoder e;
  if (vorbis_encode_init_vbr(&e.vi, 1, rate, std::clamp(quality, -0.1f, 1.0f)) != 0)
    return "the Vorbis encoder refused rate " + std::to_string(rate);
  vorbis_comment_add_tag(&e.vc, "ENCODER", "assetgen");
  vorbis_analysis_init(&e.vd, &e.vi);
  vorbis_block_init(&e.vd, &e.vb);
  e.dsp = true;
  // Masking the top bit keeps the serial non-negative as an int.
  ogg_stream_init(&e.os, static_cast<int>(serial & 0x7FFFFFFF));
  e.stream = true;

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&e.vd, &e.vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&e.os, &header);
  ogg_stream_packetin(&e.os, &comments);
  ogg_stream_packetin(&e.os, &codebooks);
  ogg_page page;
  // Once a write fails nothing more is written, but pages are still drained so that the loops
  // reach their end.
  bool ok = true;
  while (ogg_stream_flush(&e.os, &page) != 0) ok = ok && writePage(file.get(), page);

  // 10000 samples go in as 4096, 4096 and 1808; a fourth pass with n = 0 then announces the end.
  // Empty input starts with that pass.
  const size_t chunk = 4096;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min(chunk, samples.size() - pos);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&e.vd, static_cast<int>(n));
      std::copy(samples.begin() + pos, samples.begin() + pos + n, buf[0]);
      vorbis_analysis_wrote(&e.vd, static_cast<int>(n));
      pos += n;
    } else {
      vorbis_analysis_wrote(&e.vd, 0);  // end of stream
    }
    while (vorbis_analysis_blockout(&e.vd, &e.vb) == 1) {
      // No packet is requested here because the bitrate stage hands the packets out below.
      vorbis_analysis(&e.vb, nullptr);
      vorbis_bitrate_addblock(&e.vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&e.vd, &packet)) {
        ogg_stream_packetin(&e.os, &packet);
        while (ogg_stream_pageout(&e.os, &page) != 0) {
          ok = ok && writePage(file.get(), page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {
      // Everything was handed over; whatever remains is the last page.
      while (ogg_stream_flush(&e.os, &page) != 0) ok = ok && writePage(file.get(), page);
      eos = true;
    }
  }
  // Flushing exposes write errors that were still buffered, since the result of closing is not
  // looked at.
  if (!ok || std::fflush(file.get()) != 0) return "cannot write " + path;
  return {};
}

}  // namespace assetgen
