#include "forms/jpeg.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

extern const unsigned char warning_jpg[];
extern const std::size_t warning_jpg_size;
extern const unsigned char logo_jpg[];
extern const std::size_t logo_jpg_size;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::span<const std::uint8_t> kWarning{warning_jpg, warning_jpg_size};
const std::span<const std::uint8_t> kLogo{logo_jpg, logo_jpg_size};

// Where the first frame header (SOFn) starts, found by walking the segments after SOI.
std::size_t FrameHeader(std::span<const std::uint8_t> jpeg) {
  std::size_t at = 2;
  while (at + 9 <= jpeg.size() && jpeg[at] == 0xFF) {
    const int marker = jpeg[at + 1];
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return at;
    }
    at += 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
  }
  ADD_FAILURE() << "no frame header";
  return 0;
}

struct Colour {
  int r, g, b;
};

Colour At(const forms::JpegPicture& p, int x, int y) {
  const std::uint32_t v = p.pixels[std::size_t(y) * p.width + x];
  return {int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)};
}

bool IsYellow(Colour c) { return c.r > 220 && c.g > 190 && c.b < 60; }
bool IsBlack(Colour c) { return c.r < 50 && c.g < 50 && c.b < 50; }
bool IsGround(Colour c) {
  return std::abs(c.r - 192) < 12 && std::abs(c.g - 192) < 12 && std::abs(c.b - 192) < 12;
}
bool IsBlue(Colour c) { return c.b > 150 && c.r < 60 && c.g < 60; }

forms::JpegPicture Decoded(std::span<const std::uint8_t> jpeg) {
  forms::JpegResult result = forms::DecodeJpeg(jpeg);
  EXPECT_TRUE(result.picture) << result.error;
  return result.picture ? *result.picture : forms::JpegPicture{};
}

TEST(JpegWarningSign, IsAProgressive41By40Picture) {
  EXPECT_EQ(kWarning[FrameHeader(kWarning) + 1], 0xC2);  // SOF2: progressive
  const forms::JpegPicture p = Decoded(kWarning);
  EXPECT_EQ(p.width, 41);
  EXPECT_EQ(p.height, 40);
  EXPECT_EQ(p.pixels.size(), 41u * 40u);
}

TEST(JpegWarningSign, ShowsABlackMarkOnAYellowTriangleOnTheGround) {
  const forms::JpegPicture p = Decoded(kWarning);
  ASSERT_EQ(p.pixels.size(), 41u * 40u);
  struct Probe {
    int x, y;
    bool (*is)(Colour);
    const char* what;
  };
  const Probe probes[] = {
      {0, 0, IsGround, "top-left corner"},
      {40, 0, IsGround, "top-right corner"},
      {0, 39, IsGround, "bottom-left corner"},
      {40, 39, IsGround, "bottom-right corner"},
      {8, 20, IsGround, "left of the triangle"},
      {12, 32, IsYellow, "lower left of the triangle"},
      {29, 32, IsYellow, "lower right of the triangle"},
      {20, 9, IsYellow, "above the mark"},
      {20, 27, IsYellow, "between bar and dot"},
      {20, 17, IsBlack, "bar of the mark"},
      {20, 31, IsBlack, "dot of the mark"},
      {20, 36, IsBlack, "bottom edge"},
  };
  for (const Probe& probe : probes) {
    const Colour c = At(p, probe.x, probe.y);
    EXPECT_TRUE(probe.is(c)) << probe.what << " (" << probe.x << ", " << probe.y << ") is " << c.r
                             << "," << c.g << "," << c.b;
  }
}

TEST(JpegPixels, LieInMemoryAsBlueGreenRedOpaque) {
  const forms::JpegPicture p = Decoded(kWarning);
  ASSERT_EQ(p.pixels.size(), 41u * 40u);
  unsigned char bytes[4];
  std::memcpy(bytes, &p.pixels[32 * 41 + 12], 4);  // a yellow pixel: no blue, much red and green
  EXPECT_LT(bytes[0], 60);
  EXPECT_GT(bytes[1], 190);
  EXPECT_GT(bytes[2], 220);
  EXPECT_EQ(bytes[3], 0xFF);
}

TEST(JpegLogo, Is114By26WithBlueLetteringOnTheGround) {
  const forms::JpegPicture p = Decoded(kLogo);
  ASSERT_EQ(p.width, 114);
  ASSERT_EQ(p.height, 26);
  int blue = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) blue += IsBlue(At(p, x, y));
  }
  EXPECT_GT(blue, 400);  // eight bold letters
  EXPECT_TRUE(IsGround(At(p, 0, 0)));
  EXPECT_TRUE(IsGround(At(p, 113, 25)));
  EXPECT_TRUE(IsGround(At(p, 57, 0)));
}

Bytes WithSize(std::span<const std::uint8_t> jpeg, int width, int height) {
  Bytes out(jpeg.begin(), jpeg.end());
  const std::size_t at = FrameHeader(jpeg);
  out[at + 5] = std::uint8_t(height >> 8);
  out[at + 6] = std::uint8_t(height);
  out[at + 7] = std::uint8_t(width >> 8);
  out[at + 8] = std::uint8_t(width);
  return out;
}

TEST(JpegBrokenData, IsRefusedWithAMessage) {
  const Bytes whole(kWarning.begin(), kWarning.end());
  struct Case {
    const char* what;
    Bytes data;
  };
  const Case cases[] = {
      {"no bytes", {}},
      {"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
      {"start marker only", Bytes{0xFF, 0xD8}},
      {"cut inside the headers", Bytes(whole.begin(), whole.begin() + 100)},
      {"cut in the middle of the scans", Bytes(whole.begin(), whole.begin() + whole.size() / 2)},
      {"end marker missing", Bytes(whole.begin(), whole.end() - 2)},
      {"frame far larger than its data", WithSize(kWarning, 65000, 65000)},
  };
  for (const Case& c : cases) {
    const forms::JpegResult result = forms::DecodeJpeg(c.data);
    EXPECT_FALSE(result.picture) << c.what;
    EXPECT_FALSE(result.error.empty()) << c.what;
  }
}

}  // namespace
