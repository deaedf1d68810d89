// Test-side PNG reading: just enough to check what Screenshot wrote (8-bit RGBA, one or more
// IDAT chunks, filter 0 rows), with every chunk's CRC verified.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mf::gfx::test {

// What DecodePng found. When ok is false, problem says why and the size may already be filled in,
// so check ok before using the pixels.
struct PngImage {
  bool ok = false;
  std::string problem;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first

  // Does no range check; the caller keeps x and yFromTop inside the image.
  [[nodiscard]] const uint8_t* At(int x, int yFromTop) const {
    return rgba.data() + (size_t(yFromTop) * size_t(width) + size_t(x)) * 4;
  }
};

// PNG stores its integers with the highest byte first. Each byte is widened before the shift so
// that the top one cannot overflow an int.
inline uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Leaves ok false and returns a copy, so a caller can stop with a single return.
inline PngImage Fail(PngImage& img, std::string problem) {
  img.problem = std::move(problem);
  return img;
}

inline PngImage DecodePng(const std::vector<uint8_t>& file) {
  PngImage img;
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), kSig, 8) != 0) return Fail(img, "bad signature");
  std::vector<uint8_t> idat;
  bool sawEnd = false;
  // A chunk is length, type, data and CRC, so even an empty one takes 12 bytes.
  for (size_t at = 8; at + 12 <= file.size() && !sawEnd;) {
    const uint32_t len = ReadU32(&file[at]);
    if (at + 12 + len > file.size()) return Fail(img, "truncated chunk");
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const uint8_t* data = &file[at + 8];
    const uint32_t crc = ReadU32(&file[at + 8 + len]);
    // The CRC covers the type and the data but not the length field.
    if (crc32(0L, &file[at + 4], 4 + len) != crc) return Fail(img, "bad CRC in " + type);
    if (type == "IHDR") {
      img.width = int(ReadU32(data));
      img.height = int(ReadU32(data + 4));
      if (data[8] != 8 || data[9] != 6) return Fail(img, "not 8-bit RGBA");
    } else if (type == "IDAT") {
      // One zlib stream may be split over several IDAT chunks, so they are joined before
      // inflating.
      idat.insert(idat.end(), data, data + len);
    } else if (type == "IEND") {
      sawEnd = true;
    }
    at += 12 + len;
  }
  if (!sawEnd) return Fail(img, "no IEND");
  const size_t row = size_t(img.width) * 4;
  // Each row starts with a filter byte: 540 pixels take 2161 bytes.
  std::vector<uint8_t> raw((row + 1) * size_t(img.height));
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, idat.data(), idat.size()) != Z_OK || rawSize != raw.size())
    return Fail(img, "IDAT does not inflate to the image size");
  for (int y = 0; y < img.height; ++y) {
    if (raw[size_t(y) * (row + 1)] != 0) return Fail(img, "unexpected filter");
    const uint8_t* src = &raw[size_t(y) * (row + 1) + 1];
    img.rgba.insert(img.rgba.end(), src, src + row);
  }
  img.ok = true;
  return img;
}

// A file that cannot be opened gives an empty vector, which DecodePng reports as a bad signature.
inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace mf::gfx::test
