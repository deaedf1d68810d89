// Saving what the window shows as a PNG: read the framebuffer back and encode it with a small
// PNG writer on zlib (one IDAT, filter 0 rows, 8-bit RGBA).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace mf::gfx {

class Screenshot {
 public:
  /// The current framebuffer's `width` × `height` pixels as opaque RGBA, top row first.
  [[nodiscard]] static std::vector<uint8_t> ReadPixels(int width, int height);
  /// A complete PNG file of `rgba` (width × height × 4 bytes, top row first); empty when the
  /// sizes do not match.
  [[nodiscard]] static std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba);
  /// Writes the PNG to `path` through a temporary file, so a failed save leaves no partial file.
  /// False with `error` (when given) filled on failure.
  static bool SavePng(const std::filesystem::path& path, int width, int height,
                      std::span<const uint8_t> rgba, std::string* error = nullptr);
  /// ReadPixels then SavePng.
  static bool Capture(const std::filesystem::path& path, int width, int height, std::string* error = nullptr);
};

}  // namespace mf::gfx
