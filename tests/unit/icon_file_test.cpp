// The program icon's file, read back as Windows reads it: a frame for each size that Windows
// asks for, all in the original picture's 16 colours, and the original 32 x 32 frame first and
// unchanged, so that whatever shows the first frame shows what it always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

unsigned Word(const Bytes& b, std::size_t at) { return b.at(at) | unsigned(b.at(at + 1)) << 8; }
unsigned Dword(const Bytes& b, std::size_t at) { return Word(b, at) | Word(b, at + 2) << 16; }

// One entry of the icon directory and the image it points to.
struct Frame {
  int width;
  int height;
  int colours;
  int planes;
  int bitCount;
  Bytes image;
};

std::vector<Frame> Frames(const Bytes& file) {
  EXPECT_EQ(Word(file, 0), 0u);
  EXPECT_EQ(Word(file, 2), 1u) << "an icon, not a cursor";
  std::vector<Frame> frames;
  for (unsigned i = 0; i < Word(file, 4); ++i) {
    const std::size_t entry = 6 + 16 * i;
    // A width or height byte of 0 means 256.
    auto size = [&](std::size_t at) { return file.at(at) ? int(file.at(at)) : 256; };
    const std::size_t bytes = Dword(file, entry + 8);
    const std::size_t offset = Dword(file, entry + 12);
    EXPECT_LE(offset + bytes, file.size()) << "frame " << i;
    frames.push_back({size(entry), size(entry + 1), file.at(entry + 2), int(Word(file, entry + 4)),
                      int(Word(file, entry + 6)),
                      Bytes(file.begin() + std::ptrdiff_t(std::min(offset, file.size())),
                            file.begin() + std::ptrdiff_t(std::min(offset + bytes, file.size())))});
  }
  return frames;
}

int Padded(int bits) { return (bits + 31) / 32 * 4; }

TEST(IconFile, HoldsEverySizeInSixteenColoursTheOriginalFirst) {
  const std::vector<Frame> frames = Frames(ReadFile(DUSKTRAY_ICON_FILE));
  std::vector<int> sizes;
  for (const Frame& frame : frames) sizes.push_back(frame.width);
  EXPECT_EQ(sizes, (std::vector<int>{32, 16, 20, 24, 28, 36, 40, 48}));

  const std::vector<Frame> original = Frames(ReadFile(DUSKTRAY_ORIGINAL_ICON_FILE));
  ASSERT_EQ(original.size(), 1u);
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(frames.front().image == original.front().image) << "the 32 x 32 frame has changed";

  const Bytes palette(original.front().image.begin() + 40, original.front().image.begin() + 104);
  for (const Frame& frame : frames) {
    SCOPED_TRACE(std::to_string(frame.width) + " x " + std::to_string(frame.height));
    EXPECT_EQ(frame.height, frame.width);
    EXPECT_EQ(frame.colours, 16);
    EXPECT_EQ(frame.planes, 1);
    EXPECT_EQ(frame.bitCount, 4);

    // BITMAPINFOHEADER: the height counts the colour bitmap and the mask together.
    const Bytes& image = frame.image;
    const int colourRow = Padded(4 * frame.width);
    const int maskRow = Padded(frame.width);
    const std::size_t pixels = 40 + palette.size();
    ASSERT_EQ(image.size(), pixels + std::size_t(frame.height * (colourRow + maskRow)));
    EXPECT_EQ(Dword(image, 0), 40u);
    EXPECT_EQ(int(Dword(image, 4)), frame.width);
    EXPECT_EQ(int(Dword(image, 8)), 2 * frame.height);
    EXPECT_EQ(Word(image, 12), 1u);
    EXPECT_EQ(Word(image, 14), 4u);
    EXPECT_EQ(Dword(image, 16), 0u) << "BI_RGB";
    EXPECT_TRUE(Bytes(image.begin() + 40, image.begin() + std::ptrdiff_t(pixels)) == palette)
        << "not the original's 16 colours";

    // Windows draws a pixel as (screen AND mask) XOR colour: a transparent pixel must be black
    // in the colour bitmap, or it would change the screen under it. Some pixels are transparent,
    // some are not.
    int transparent = 0;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const std::size_t mask =
            pixels + std::size_t(frame.height * colourRow + y * maskRow + x / 8);
        const std::size_t colour = pixels + std::size_t(y * colourRow + x / 2);
        if (!(image[mask] & 0x80 >> (x % 8))) continue;
        ++transparent;
        EXPECT_EQ(image[colour] >> (x % 2 ? 0 : 4) & 0xF, 0) << "at " << x << ", " << y;
      }
    }
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, frame.width * frame.height);
  }
}

}  // namespace
