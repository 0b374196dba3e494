#include "clipboard/image/png_encode.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "clipboard/image/png_row_filter.h"

// The image data is one zlib stream made by zlib at level 1. Large images are cut into horizontal bands that are
// filtered and deflated on their own threads; every band but the last ends with a sync flush (an empty stored
// block, byte-aligned, not final), so the bands' deflate data joined in order is one valid stream. Each band starts
// without the previous band's history, which costs a few bytes per band.
namespace quorvane::clipboard {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A PNG chunk holds at most 2^31 - 1 bytes.
constexpr std::size_t kMaxChunkData = 0x7FFFFFFF;
// Below this many filtered bytes per band a thread costs more than it saves.
constexpr std::size_t kMinBandBytes = std::size_t{2} << 20;
constexpr unsigned kMaxThreads = 8;
// Rows are filtered this many bytes at a time, so the filtered data is still in cache when deflate reads it.
constexpr std::size_t kBatchBytes = std::size_t{128} << 10;

void put_be32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// Appends chunks to a PNG, starting a new chunk of the same type whenever one is full.
class ChunkWriter {
 public:
  ChunkWriter(std::vector<std::uint8_t>& out, const char (&type)[5]) : out_(out) { std::memcpy(type_, type, 4); }

  void append(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      if (!open_) start();
      const std::size_t n = std::min(size, kMaxChunkData - length_);
      out_.insert(out_.end(), data, data + n);
      crc_ = libdeflate_crc32(crc_, data, n);
      length_ += n;
      data += n;
      size -= n;
      if (length_ == kMaxChunkData) finish();
    }
  }

  // Closes the open chunk; writes an empty one when nothing was appended since the last.
  void finish() {
    if (!open_) start();
    put_be32(out_.data() + start_, static_cast<std::uint32_t>(length_));
    std::uint8_t tail[4];
    put_be32(tail, crc_);
    out_.insert(out_.end(), tail, tail + 4);
    open_ = false;
  }

  bool open() const { return open_; }

 private:
  void start() {
    start_ = out_.size();
    std::uint8_t head[8] = {};
    std::memcpy(head + 4, type_, 4);
    out_.insert(out_.end(), head, head + 8);
    crc_ = libdeflate_crc32(0, type_, 4);
    length_ = 0;
    open_ = true;
  }

  std::vector<std::uint8_t>& out_;
  char type_[4];
  std::size_t start_ = 0;
  std::size_t length_ = 0;
  std::uint32_t crc_ = 0;
  bool open_ = false;
};

struct Band {
  std::size_t first_row = 0;
  std::size_t last_row = 0;
  bool final = false;
  std::unique_ptr<std::uint8_t[]> deflated;
  std::size_t deflated_size = 0;
  std::uint32_t adler = 1;
  bool ok = false;
};

// Filters and deflates one band; never throws.
void deflate_band(const std::uint8_t* rgba, std::size_t row_bytes, Band& band) noexcept {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  try {
    const std::size_t filtered_row = row_bytes + 1;
    const std::size_t band_bytes = (band.last_row - band.first_row) * filtered_row;
    // deflateBound covers Z_FINISH; a sync flush adds at most its 5-byte empty stored block (and a partial byte).
    const std::size_t capacity = deflateBound(&z, static_cast<uLong>(band_bytes)) + 16;
    band.deflated.reset(new std::uint8_t[capacity]);
    const std::size_t batch_rows = std::max<std::size_t>(1, kBatchBytes / filtered_row);
    std::unique_ptr<std::uint8_t[]> batch(new std::uint8_t[batch_rows * filtered_row]);
    std::unique_ptr<std::uint8_t[]> scratch(new std::uint8_t[row_bytes * 4]);
    std::unique_ptr<std::uint8_t[]> zeros(band.first_row == 0 ? new std::uint8_t[row_bytes]() : nullptr);
    const RowFilterScratch rows{scratch.get(), scratch.get() + row_bytes, scratch.get() + 2 * row_bytes,
                                scratch.get() + 3 * row_bytes};
    z.next_out = band.deflated.get();
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(capacity, UINT32_MAX));
    std::size_t out_left = capacity - z.avail_out;
    bool ok = true;
    for (std::size_t y = band.first_row; ok && y < band.last_row;) {
      const std::size_t n = std::min(batch_rows, band.last_row - y);
      for (std::size_t i = 0; i < n; ++i, ++y) {
        const std::uint8_t* previous = y == 0 ? zeros.get() : rgba + (y - 1) * row_bytes;
        filter_row(rgba + y * row_bytes, previous, row_bytes, rows, batch.get() + i * filtered_row);
      }
      band.adler = libdeflate_adler32(band.adler, batch.get(), n * filtered_row);
      z.next_in = batch.get();
      z.avail_in = static_cast<uInt>(n * filtered_row);
      const int flush = y < band.last_row ? Z_NO_FLUSH : (band.final ? Z_FINISH : Z_SYNC_FLUSH);
      for (;;) {
        if (z.avail_out == 0 && out_left > 0) {
          const std::size_t more = std::min<std::size_t>(out_left, UINT32_MAX);
          z.avail_out = static_cast<uInt>(more);
          out_left -= more;
        }
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR || (rc == Z_BUF_ERROR && z.avail_out == 0 && out_left == 0)) {
          ok = false;
          break;
        }
        if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) break;
      }
    }
    band.deflated_size = static_cast<std::size_t>(z.next_out - band.deflated.get());
    band.ok = ok;
  } catch (const std::bad_alloc&) {
    band.ok = false;
  }
  deflateEnd(&z);
}

// width x height x 4 can exceed 64 bits.
std::string decimal(unsigned __int128 v) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return digits;
}

std::vector<std::uint8_t> encode(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) {
  const std::size_t row_bytes = std::size_t{width} * 4;
  const std::size_t filtered_size = std::size_t{height} * (row_bytes + 1);
  unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxThreads));
  threads = static_cast<unsigned>(std::min<std::size_t>({threads, height, filtered_size / kMinBandBytes + 1}));

  const std::size_t rows_per_band = (height + threads - 1) / threads;
  // Rounding the band height up can leave the last bands without rows; the final band must have rows, since it
  // ends the stream.
  threads = static_cast<unsigned>((height + rows_per_band - 1) / rows_per_band);
  std::vector<Band> bands(threads);
  for (unsigned t = 0; t < threads; ++t) {
    bands[t].first_row = std::min<std::size_t>(height, t * rows_per_band);
    bands[t].last_row = std::min<std::size_t>(height, bands[t].first_row + rows_per_band);
  }
  bands.back().last_row = height;
  bands.back().final = true;
  {
    // Each band reads the row above it from the source pixels, so the bands are independent.
    std::vector<std::jthread> workers;
    workers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t)
      workers.emplace_back([&, t] { deflate_band(rgba.data(), row_bytes, bands[t]); });
    deflate_band(rgba.data(), row_bytes, bands[0]);
  }

  std::size_t deflated_total = 0;
  std::uint32_t adler = 1;
  for (const Band& band : bands) {
    if (!band.ok) return {};
    deflated_total += band.deflated_size;
    adler = static_cast<std::uint32_t>(
        adler32_combine(adler, band.adler, static_cast<z_off_t>((band.last_row - band.first_row) * (row_bytes + 1))));
  }

  std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
  const std::size_t zlib_size = 2 + deflated_total + 4;
  out.reserve(8 + 25 + zlib_size + 12 * (zlib_size / kMaxChunkData + 1) + 12);
  std::uint8_t ihdr[13];
  put_be32(ihdr, width);
  put_be32(ihdr + 4, height);
  ihdr[8] = 8;   // bit depth
  ihdr[9] = 6;   // colour type RGBA
  ihdr[10] = 0;  // compression method
  ihdr[11] = 0;  // filter method
  ihdr[12] = 0;  // no interlace
  ChunkWriter header(out, "IHDR");
  header.append(ihdr, sizeof ihdr);
  header.finish();

  ChunkWriter idat(out, "IDAT");
  const std::uint8_t zlib_header[2] = {0x78, 0x01};  // 32 KiB window, deflate, fastest level
  idat.append(zlib_header, 2);
  for (const Band& band : bands) idat.append(band.deflated.get(), band.deflated_size);
  std::uint8_t trailer[4];
  put_be32(trailer, adler);
  idat.append(trailer, 4);
  if (idat.open()) idat.finish();

  ChunkWriter(out, "IEND").finish();
  return out;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, NormalizeError> encode_png(std::span<const std::uint8_t> rgba,
                                                                    std::uint32_t width, std::uint32_t height) {
  const unsigned __int128 expected = static_cast<unsigned __int128>(width) * height * 4;
  if (rgba.size() != expected) {
    std::fprintf(stderr, "Invalid buffer length: expected %s got %zu for %ux%u image\n", decimal(expected).c_str(),
                 rgba.size(), width, height);
    std::abort();
  }
  // PNG needs at least one pixel and sides below 2^31.
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
    return std::unexpected(NormalizeError::invalid_image());
  try {
    auto out = encode(rgba, width, height);
    if (out.empty()) return std::unexpected(NormalizeError::invalid_image());
    return out;
  } catch (const std::exception&) {
    return std::unexpected(NormalizeError::invalid_image());
  }
}

}  // namespace quorvane::clipboard
