#include <gtest/gtest.h>

#include <fstream>

#include "platform/x11/theme_file_icons.h"
#include "x11_fixture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

namespace quorvane::platform::testing {
namespace {

class ThemeFileIconsTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
};

// Width and height of a PNG, or 0 x 0 when it does not decode.
std::pair<int, int> png_size(const std::vector<std::uint8_t>& png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  std::pair<int, int> size{0, 0};
  if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
    GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader);
    size = {gdk_pixbuf_get_width(image), gdk_pixbuf_get_height(image)};
  }
  g_object_unref(loader);
  return size;
}

TEST_F(ThemeFileIconsTest, DrawsTheThemeIconOfAFileOrAnExtensionAt64Pixels) {
  x11::ThemeFileIcons icons;
  const std::string folder = temp_dir();
  const std::string text = folder + "/notes.txt";
  std::ofstream(text) << "words";
  struct Case {
    std::optional<std::string> path;
    std::optional<std::string> extension;
    bool icon;
  };
  const Case cases[] = {
      {folder, std::nullopt, true},
      {text, std::nullopt, true},
      {std::nullopt, "pdf", true},
      {std::nullopt, "..png", true},
      {std::nullopt, "no-such-extension-here", true},
      {folder + "/missing", "odt", true},
      {folder + "/missing", std::nullopt, false},
      {std::nullopt, "", false},
      {std::nullopt, "...", false},
      {std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.value_or("-") + " / " + c.extension.value_or("-"));
    const auto type = c.path ? icons.entry_content_type(*c.path) : std::nullopt;
    const auto png = icons.file_type_icon_png(type, c.extension);
    ASSERT_EQ(png.has_value(), c.icon);
    if (png) {
      EXPECT_EQ(png_size(*png), (std::pair{kFileIconSize, kFileIconSize}));
    }
  }
  // A folder and a PDF look different.
  EXPECT_NE(icons.file_type_icon_png(icons.entry_content_type(folder), std::nullopt),
            icons.file_type_icon_png(std::nullopt, "pdf"));
}

}  // namespace
}  // namespace quorvane::platform::testing
