/*
 * Turns the framebuffer into a PNG on disk. One tightly packed RGBA buffer, top row first, passes
 * from the GL read through the encoder to a temporary file that is then renamed into place. Only
 * the read needs a current GL context; encoding and saving accept any buffer of width × height × 4
 * bytes. The read and the encoder report failure as an empty buffer, which the saving step turns
 * into an error text.
 */
#include "app/window/Screenshot.h"

#include <epoxy/gl.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

namespace mf::gfx {

namespace {

// Most significant byte first, as PNG requires: 800 (0x320) becomes 00 00 03 20.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// The length counts only the data, so an empty IEND has length 0 yet still carries a CRC over its
// four type bytes.
void PutChunk(std::vector<uint8_t>& out, const char type[4], std::span<const uint8_t> data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data, not the length.
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  PutU32(out, static_cast<uint32_t>(crc));
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

std::vector<uint8_t> Screenshot::ReadPixels(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> pixels(row * size_t(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // What the window shows is opaque, whatever alpha the blending left in the framebuffer.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // GL reads bottom row first; images are stored top row first.
  std::vector<uint8_t> swap(row);
  // Stops at the middle: with height 5, rows 0 and 1 trade places with 4 and 3, and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = pixels.data() + size_t(y) * row;
    uint8_t* b = pixels.data() + size_t(height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return pixels;
}

std::vector<uint8_t> Screenshot::EncodePng(int width, int height, std::span<const uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return {};
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> raw;
  // Each row gains one filter byte, so a 2 × 2 image gives (8 + 1) × 2 = 18 bytes before
  // compression.
  raw.reserve((row + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const uint8_t* src = rgba.data() + size_t(y) * row;
    raw.insert(raw.end(), src, src + row);
  }
  // The worst-case size, so even incompressible pixels fit. compress2 lowers packedSize to the
  // bytes really written, and the resize below keeps unused bytes out of IDAT.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

bool Screenshot::SavePng(const std::filesystem::path& path, int width, int height,
                         std::span<const uint8_t> rgba, std::string* error) {
  if (width <= 0 || height <= 0)
    return Fail(error, "image size must be positive, got " + std::to_string(width) + " x " + std::to_string(height));
  if (rgba.size() != size_t(width) * size_t(height) * 4)
    return Fail(error, "expected " + std::to_string(size_t(width) * size_t(height) * 4) +
                           " RGBA bytes for " + std::to_string(width) + " x " + std::to_string(height) +
                           ", got " + std::to_string(rgba.size()));
  const std::vector<uint8_t> png = EncodePng(width, height, rgba);
  if (png.empty()) return Fail(error, "PNG compression failed");
  // Sits beside the target, so the rename stays within one directory and an earlier file at `path`
  // is replaced only once the new one is complete.
  std::filesystem::path temp = path;
  temp += ".partial";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(error, "cannot write " + temp.string());
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Closing flushes the buffered bytes, so a full disk may show in the stream state only after
    // this.
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return Fail(error, "cannot write " + temp.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return Fail(error, "cannot move the screenshot to " + path.string());
  }
  return true;
}

bool Screenshot::Capture(const std::filesystem::path& path, int width, int height, std::string* error) {
  // A bad size gives an empty buffer here, and SavePng then reports it.
  const std::vector<uint8_t> pixels = ReadPixels(width, height);
  return SavePng(path, width, height, pixels, error);
}

}  // namespace mf::gfx
