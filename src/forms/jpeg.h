// Decoding of the JPEG pictures that the forms carry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace forms {

// A picture as a 32-bit top-down DIB holds it: each pixel is 0xAARRGGBB, so its bytes lie in
// memory as B, G, R, A; alpha is always 0xFF.
struct JpegPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, row after row from the top
};

// Either the picture or, when the data is no whole and sound JPEG, libjpeg's message.
struct JpegResult {
  std::optional<JpegPicture> picture;
  std::string error;
};

JpegResult DecodeJpeg(std::span<const std::uint8_t> data);

}  // namespace forms
