/*
 * Loads an image file scaled to a square icon and converts it to tightly packed RGBA bytes.
 * load_icon rejects sizes an int cannot hold, lets gdk-pixbuf decode and scale the file, and
 * accepts only 8-bit RGB results before handing the pixbuf to to_rgba. The two handle types
 * release the pixbuf and any error on every return.
 */
#include "shell/icon.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <limits>
#include <memory>

namespace ostrel::shell {
namespace {

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using PixbufHandle = std::unique_ptr<GdkPixbuf, PixbufUnref>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

// Copies the pixels row by row: a pixbuf pads its rows, and an image without an alpha
// channel becomes fully opaque.
Icon to_rgba(GdkPixbuf* pixbuf) {
  const auto width = static_cast<std::size_t>(gdk_pixbuf_get_width(pixbuf));
  const auto height = static_cast<std::size_t>(gdk_pixbuf_get_height(pixbuf));
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  const auto channels = static_cast<std::size_t>(gdk_pixbuf_get_n_channels(pixbuf));
  const bool has_alpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);

  // Four bytes per pixel with no padding: a 32 by 32 icon holds 4096 bytes.
  Icon icon{std::vector<std::uint8_t>(width * height * 4), static_cast<std::uint32_t>(width),
            static_cast<std::uint32_t>(height)};
  for (std::size_t y = 0; y < height; ++y) {
    // The stride may exceed width times channels, so each row starts at its own offset.
    const guint8* row = pixels + y * stride;
    for (std::size_t x = 0; x < width; ++x) {
      // The first three channels are red, green and blue; alpha, when present, is the fourth.
      const guint8* pixel = row + x * channels;
      std::uint8_t* out = icon.rgba.data() + (y * width + x) * 4;
      out[0] = pixel[0];
      out[1] = pixel[1];
      out[2] = pixel[2];
      out[3] = has_alpha ? pixel[3] : std::uint8_t{255};
    }
  }
  return icon;
}

}  // namespace

std::optional<Icon> load_icon(const std::filesystem::path& path, std::uint32_t size) {
  // Zero is no icon, and a side above INT_MAX could not be passed to gdk-pixbuf as an int.
  if (size == 0 || size > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
    return std::nullopt;
  }
  GError* raw_error = nullptr;
  const auto side = static_cast<int>(size);
  // FALSE stretches the image to exactly side by side, ignoring its aspect ratio.
  PixbufHandle pixbuf{
      gdk_pixbuf_new_from_file_at_scale(path.c_str(), side, side, FALSE, &raw_error)};
  // Owning the error frees it on every return; its text is not used.
  const ErrorHandle error{raw_error};
  // to_rgba reads one byte per channel in RGB order, so any other format is refused.
  if (pixbuf == nullptr || gdk_pixbuf_get_colorspace(pixbuf.get()) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8) {
    return std::nullopt;
  }
  return to_rgba(pixbuf.get());
}

}  // namespace ostrel::shell
