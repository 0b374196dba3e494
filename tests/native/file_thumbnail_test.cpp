/*
 * Tests the making of PNG thumbnails from image and PDF files, through the C functions of the
 * bridge and through render_file_thumbnail directly. The fixture gives each test a temporary
 * folder to write its sources in. Results are decoded again with GdkPixbuf and compared by size
 * and centre colour, not by bytes. Other tests cover input that must give nothing, the limit on
 * image size, stopping, and the sizing of the box.
 */
#include "file_thumbnail.h"
#include "fixture_images.h"
#include "image_bridge.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quorvane::native::testing {
namespace {

namespace fs = std::filesystem;

struct Decoded {
  int width = 0;
  int height = 0;
  // Channels run from 0 to 1, as in the fixture images, so the two can be compared directly.
  Rgb centre;
};

// Decodes PNG bytes as the web view would, or fails the test.
Decoded decode_png(const std::uint8_t* bytes, size_t length) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  const bool written = gdk_pixbuf_loader_write(loader, bytes, length, nullptr);
  // Closing tells the loader that no more data will come, so a PNG that is cut short fails here
  // even if each write succeeded.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  // The pixbuf belongs to the loader, so it is read before the loader is released and is not
  // released itself.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  Decoded decoded;
  EXPECT_TRUE(written && closed && pixbuf != nullptr) << "not a PNG";
  if (written && closed && pixbuf != nullptr) {
    decoded.width = gdk_pixbuf_get_width(pixbuf);
    decoded.height = gdk_pixbuf_get_height(pixbuf);
    // Rows may be padded, so the step from row to row is the rowstride, not width times channels.
    const guchar* pixel = gdk_pixbuf_get_pixels(pixbuf) + (decoded.height / 2) * gdk_pixbuf_get_rowstride(pixbuf) +
                          (decoded.width / 2) * gdk_pixbuf_get_n_channels(pixbuf);
    decoded.centre = {pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0};
  }
  g_object_unref(loader);
  return decoded;
}

class FilePreview : public ::testing::Test {
 protected:
  test_support::TempFolder folder_;
  // Declared after folder_ because members are initialised in that order and this one reads
  // folder_.
  const fs::path dir_ = folder_.path();
};

TEST_F(FilePreview, ImagesAndPdfsFitTheBoxWithTheirAspectRatio) {
  const Rgb red{1, 0, 0};
  write_file(dir_ / "wide.png", render_png({600, 300, red, {}, {}}));
  write_file(dir_ / "tall.png", render_png({300, 600, red, {}, {}}));
  write_file(dir_ / "small.png", render_png({20, 10, red, {}, {}}));
  write_pdf(dir_ / "page.pdf", 595, 842, "Page one");
  struct Case {
    const char* file;
    double width, height;  // points asked for
    int pixels_wide, pixels_high;
    Rgb centre;
  };
  // Points are raised to at least 80, doubled to pixels, and the source is scaled to fit. For
  // wide.png, 600 x 300 in a box of 160 x 160 gives 160 x 80. small.png is enlarged, from 20 x 10
  // to 200 x 100. The page gives 595 / 842 * 160 = 113.06, so 113 x 160.
  const Case cases[] = {
      {"wide.png", 40, 40, 160, 80, red},     // 40 points count as 80, at 2 pixels a point
      {"tall.png", 300, 100, 100, 200, red},  // box 600 x 200 pixels
      {"small.png", 100, 100, 200, 100, red},
      {"page.pdf", 40, 40, 113, 160, {0, 0, 0.5}},  // A4 in 160 x 160
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    size_t length = 0;
    // The bridge hands over the buffer, and it goes back through the bridge's own free function
    // even when an assertion leaves the test early.
    std::unique_ptr<uint8_t, decltype(&tillmere_png_free)> png(
        tillmere_file_preview_png((dir_ / c.file).c_str(), &length, c.width, c.height), &tillmere_png_free);
    ASSERT_NE(png, nullptr);
    const Decoded decoded = decode_png(png.get(), length);
    EXPECT_EQ(decoded.width, c.pixels_wide);
    EXPECT_EQ(decoded.height, c.pixels_high);
    // Scaling and PDF rendering may shift a colour slightly, so each channel may be off by 0.05.
    EXPECT_NEAR(decoded.centre.red, c.centre.red, 0.05);
    EXPECT_NEAR(decoded.centre.green, c.centre.green, 0.05);
    EXPECT_NEAR(decoded.centre.blue, c.centre.blue, 0.05);
  }
}

TEST_F(FilePreview, FilesWithoutAThumbnailGiveNullAndSizeZero) {
  std::ofstream(dir_ / "notes.txt") << "just some text\n";
  std::ofstream(dir_ / "broken.pdf") << "%PDF-1.4\nthis is not really a PDF\n";
  std::ofstream(dir_ / "broken.png") << "\x89PNG\r\n\x1a\n and then nothing";
  const std::string not_utf8 = (dir_ / "caf\xe9.png").string();
  // The image itself is good, so the null result below can only come from the file name, where the
  // byte E9 is not valid UTF-8.
  write_file(not_utf8, render_png({100, 100, {0, 0, 1}, {}, {}}));
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  const std::string cases[] = {
      "",
      (dir_ / "notes.txt").string(),
      (dir_ / "broken.pdf").string(),
      (dir_ / "broken.png").string(),
      (dir_ / "missing.png").string(),
      dir_.string(),
      not_utf8,
      (dir_ / "pipe").string(),  // would block whoever opens it
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    // Starts at a value other than zero to show that the call resets it on failure.
    size_t length = 12345;
    EXPECT_EQ(tillmere_file_preview_png(path.c_str(), &length, 100, 100), nullptr);
    EXPECT_EQ(length, 0u);
  }
}

TEST_F(FilePreview, NullArgumentsGiveNullAndLeaveTheSizeAlone) {
  write_file(dir_ / "image.png", render_png({50, 50, {0, 1, 0}, {}, {}}));
  size_t length = 12345;
  EXPECT_EQ(tillmere_file_preview_png(nullptr, &length, 100, 100), nullptr);
  EXPECT_EQ(length, 12345u);
  // A valid file but nowhere to put the length: the call gives null rather than a buffer of
  // unknown size.
  EXPECT_EQ(tillmere_file_preview_png((dir_ / "image.png").c_str(), nullptr, 100, 100), nullptr);
  tillmere_png_free(nullptr);
}

// A PNG of `side` x `side` black RGB pixels whose rows deflate to almost nothing: a small file declaring a large
// image, all of whose rows are really there.
std::string png_bomb(std::uint32_t side) {
  const auto be32 = [](std::uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                       static_cast<char>(value)};
  };
  // In a PNG chunk the length counts only the data, while the CRC covers the type and the data.
  const auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
  };
  z_stream stream{};
  EXPECT_EQ(deflateInit(&stream, 1), Z_OK);
  const std::vector<Bytef> row(std::size_t{side} * 3 + 1, 0);  // filter byte 0, then black pixels
  std::string idat;
  std::vector<Bytef> out(1 << 16);
  // Makes side + 1 passes: one for each row, then one without input that finishes the stream.
  for (std::uint32_t y = 0; y <= side; ++y) {
    const bool last = y == side;
    stream.next_in = const_cast<Bytef*>(row.data());
    stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room.
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      idat.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  const std::string header = be32(side) + be32(side) + std::string{8, 2, 0, 0, 0};  // 8-bit RGB
  // The signature is built with its length, 8, as the bytes are binary.
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", idat) + chunk("IEND", "");
}

// The most memory (resident, in kB) a child process reached while it rendered `path`.
long peak_kb_rendering(const std::string& path) {
  // Rendering in a child gives a peak of its own; the peak of the test process would also hold
  // whatever earlier tests used. The child leaves by _exit so that it does not run the parent's
  // exit handlers or flush its buffers a second time.
  const pid_t child = ::fork();
  if (child == 0) {
    (void)render_file_thumbnail(path, thumbnail_box(420, 280));
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

// An image whose pixels the capture would refuse is refused from its header, before any pixel is decoded: a 1.6 MB
// PNG of 11,600 x 11,600 pixels took 400 MB to decode whole.
TEST_F(FilePreview, AnImageLargerThanTheDecodersBoundIsRefusedBeforeDecoding) {
  const fs::path bomb = dir_ / "bomb.png";
  std::ofstream(bomb, std::ios::binary) << png_bomb(11'600);
  // The file has to be small, so that the refusal comes from the declared dimensions and not from
  // the file's size.
  ASSERT_LT(fs::file_size(bomb), 4u << 20);
  EXPECT_EQ(render_file_thumbnail(bomb.string(), thumbnail_box(420, 280)), std::nullopt);
  // Decoded whole, 11,600 x 11,600 pixels of 3 bytes take about 404 MB, roughly twice this bound.
  EXPECT_LT(peak_kb_rendering(bomb.string()), 200 * 1024) << "the image was decoded";
  // One within the bound still gives its thumbnail.
  std::ofstream(dir_ / "large.png", std::ios::binary) << png_bomb(2'000);
  EXPECT_NE(render_file_thumbnail((dir_ / "large.png").string(), thumbnail_box(420, 280)), std::nullopt);
}

TEST_F(FilePreview, ARenderingAskedToStopGivesNothing) {
  write_file(dir_ / "image.png", render_png({300, 200, {0, 1, 0}, {}, {}}));
  write_pdf(dir_ / "page.pdf", 300, 200, "Page one");
  std::stop_source stop;
  // The stop is requested before rendering starts, so the outcome does not depend on timing.
  stop.request_stop();
  for (const char* name : {"image.png", "page.pdf"}) {
    SCOPED_TRACE(name);
    // The same file renders without a token, which shows that the empty result on the next line is
    // due to the stop alone.
    EXPECT_NE(render_file_thumbnail((dir_ / name).string(), thumbnail_box(420, 280)), std::nullopt);
    EXPECT_EQ(render_file_thumbnail((dir_ / name).string(), thumbnail_box(420, 280), stop.get_token()), std::nullopt);
  }
}

TEST(ThumbnailBox, RaisesToEightyPointsAndDoublesForPixels) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Zero, negative and NaN sides count as 80 points, so 160 pixels. A fraction survives the
  // doubling: 100.25 gives 200.5 and then 201, not 200. Infinite and huge sides end at 4096, and
  // each side is worked out separately.
  const struct {
    double width, height;
    int pixels_wide, pixels_high;
  } cases[] = {
      {40, 40, 160, 160}, {0, -5, 160, 160}, {100.25, 300, 201, 600}, {nan, 90, 160, 180}, {inf, 1e300, 4096, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    const PixelBox box = thumbnail_box(c.width, c.height);
    EXPECT_EQ(box.width, c.pixels_wide);
    EXPECT_EQ(box.height, c.pixels_high);
  }
}

}  // namespace
}  // namespace quorvane::native::testing
