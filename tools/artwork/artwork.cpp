// Draws the program's artwork: the icon, the warning sign and the name logo.
//
//   dusktray_artwork <resources directory>
//
// The files it writes are committed, so that the build needs no image tools; run it again only to
// change the artwork.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  Image(int w, int h, Rgb ground) : width(w), height(h), pixels(std::size_t(w) * h, ground) {}
  Rgb& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

// clBtnFace of the 16-colour Windows schemes, the ground of the forms that show the pictures.
constexpr Rgb kButtonFace{192, 192, 192};

// ---------------------------------------------------------------------------------------------
// Program icon: the same picture drawn pixel by pixel for each size that Windows asks for, in 16
// colours. The small frames are drawn anew rather than scaled down, so that at 16 x 16 the bulb is
// still a bulb; the 32 x 32 frame is the program's original picture.

// The standard 16-colour VGA palette, in its Windows order.
constexpr std::array<Rgb, 16> kVga{{{0, 0, 0},
                                    {128, 0, 0},
                                    {0, 128, 0},
                                    {128, 128, 0},
                                    {0, 0, 128},
                                    {128, 0, 128},
                                    {0, 128, 128},
                                    {192, 192, 192},
                                    {128, 128, 128},
                                    {255, 0, 0},
                                    {0, 255, 0},
                                    {255, 255, 0},
                                    {0, 0, 255},
                                    {255, 0, 255},
                                    {0, 255, 255},
                                    {255, 255, 255}}};

// The character of each palette entry in the drawing below: K black, r dark red, o olive,
// s silver, g grey, R red, G green, Y yellow, W white; '-' entries are not used. '.' is
// transparent.
constexpr std::string_view kPaletteKeys = "Kr-o---sgRGY---W";

int PaletteIndex(char c) {
  const std::size_t index = kPaletteKeys.find(c);
  if (c == '-' || index == std::string_view::npos) {
    throw std::runtime_error(std::string("no palette entry for '") + c + "'");
  }
  return int(index);
}

// clang-format off
constexpr std::array<std::string_view, 32> kIcon32{
  "................................",
  ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRrK",
  "KRRKKKKKKKKKKKKKKKKKKKKKKKKKKRrK",
  "KRRKWWWWWWWWWWWYYWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWWWWWWWWWWWWWKRrK",
  "KRRKWWWWWWYWWWooooWWWYWWWWWWKRrK",
  "KRRKWWWWWWWYWoYYYYoWYWWWWWWWKRrK",
  "KRRKWWWWWWWWoYWWYYYoWWWWWWWWKRrK",
  "KRRKWWWWYYWWoYWYYYYoWWYYWWWWKRrK",
  "KRRKWWWWYYWWoYYYYYYoWWYYWWWWKRrK",
  "KRRKWWWWWWWWoYYYYYYoWWWWWWWWKRrK",
  "KRRKWWWWWWWWWoYYYYoWWWWWWWWWKRrK",
  "KRRKWWWWWWWYWWoYYoWWYWWWWWWWKRrK",
  "KRRKWWWWWWYWWWoYYoWWWYWWWWWWKRrK",
  "KRRKWWWWWWWWWWgssgWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWggggWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWgssgWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWKKWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWWWWWWWWWWWWWKRrK",
  "KRRKKKKKKKKKKKKKKKKKKKKKKKKKKRrK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRGGRRRrK",
  "KrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrK",
  ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
  "............KsssssgK............",
  "............KsssssgK............",
  ".....KKKKKKKKKKKKKKKKKKKKKK.....",
  "....KsssssssssssssssssssssgK....",
  "....KggggggggggggggggggggggK....",
  "....KKKKKKKKKKKKKKKKKKKKKKKK....",
  "................................",
};
constexpr std::array<std::string_view, 16> kIcon16{
  ".KKKKKKKKKKKKKK.",
  "KRRRRRRRRRRRRRRK",
  "KRKKKKKKKKKKKKrK",
  "KRKWWWooooWWWKrK",
  "KRKWWoWYYYoWWKrK",
  "KRKWWoYYYYoWWKrK",
  "KRKWWWoYYoWWWKrK",
  "KRKWWWgssgWWWKrK",
  "KRKWWWWKKWWWWKrK",
  "KRKKKKKKKKKKKKrK",
  "KRRRRRRRRRRRGRrK",
  "KrrrrrrrrrrrrrrK",
  ".KKKKKKKKKKKKKK.",
  "......KsgK......",
  "..KssssssssssK..",
  "..KKKKKKKKKKKK..",
};
constexpr std::array<std::string_view, 20> kIcon20{
  ".KKKKKKKKKKKKKKKKKK.",
  "KRRRRRRRRRRRRRRRRRRK",
  "KRRKKKKKKKKKKKKKKRrK",
  "KRRKWWWWWYYWWWWWKRrK",
  "KRRKWWYWooooWYWWKRrK",
  "KRRKWWWoYYYYoWWWKRrK",
  "KRRKWYWoYWYYoWYWKRrK",
  "KRRKWWWWoYYoWWWWKRrK",
  "KRRKWWYWoYYoWYWWKRrK",
  "KRRKWWWWgssgWWWWKRrK",
  "KRRKWWWWWKKWWWWWKRrK",
  "KRRKKKKKKKKKKKKKKRrK",
  "KRRRRRRRRRRRRRRGRRrK",
  "KrrrrrrrrrrrrrrrrrrK",
  ".KKKKKKKKKKKKKKKKKK.",
  "........KsgK........",
  "....KKKKKKKKKKKK....",
  "...KsssssssssssgK...",
  "...KggggggggggggK...",
  "...KKKKKKKKKKKKKK...",
};
constexpr std::array<std::string_view, 24> kIcon24{
  ".KKKKKKKKKKKKKKKKKKKKKK.",
  "KRRRRRRRRRRRRRRRRRRRRRRK",
  "KRRRRRRRRRRRRRRRRRRRRRrK",
  "KRRKKKKKKKKKKKKKKKKKKRrK",
  "KRRKWWWWWWWWYYWWWWWWKRrK",
  "KRRKWWWWYWooooWYWWWWKRrK",
  "KRRKWWWWWoYYYYoWWWWWKRrK",
  "KRRKWWWWWoYWYYoWWWWWKRrK",
  "KRRKWWYYWoYYYYoWYYWWKRrK",
  "KRRKWWWWWoYYYYoWWWWWKRrK",
  "KRRKWWWWWWoYYoWWWWWWKRrK",
  "KRRKWWWWYWoYYoWYWWWWKRrK",
  "KRRKWWWWWWgssgWWWWWWKRrK",
  "KRRKWWWWWWggggWWWWWWKRrK",
  "KRRKWWWWWWWKKWWWWWWWKRrK",
  "KRRKKKKKKKKKKKKKKKKKKRrK",
  "KRRRRRRRRRRRRRRRRRGRRRrK",
  "KrrrrrrrrrrrrrrrrrrrrrrK",
  ".KKKKKKKKKKKKKKKKKKKKKK.",
  ".........KsssgK.........",
  "....KKKKKKKKKKKKKKKK....",
  "...KsssssssssssssssgK...",
  "...KggggggggggggggggK...",
  "...KKKKKKKKKKKKKKKKKK...",
};
constexpr std::array<std::string_view, 28> kIcon28{
  ".KKKKKKKKKKKKKKKKKKKKKKKKKK.",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRrK",
  "KRRKKKKKKKKKKKKKKKKKKKKKKRrK",
  "KRRKWWWWWWWWWYYWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWWWWWWWWWKRrK",
  "KRRKWWWWWYWWooooWWYWWWWWKRrK",
  "KRRKWWWWWWWoYYYYoWWWWWWWKRrK",
  "KRRKWWWWWWWoYWYYoWWWWWWWKRrK",
  "KRRKWWWYYWWoYYYYoWWYYWWWKRrK",
  "KRRKWWWYYWWoYYYYoWWYYWWWKRrK",
  "KRRKWWWWWWWWoYYoWWWWWWWWKRrK",
  "KRRKWWWWWYWWoYYoWWYWWWWWKRrK",
  "KRRKWWWWYWWWoYYoWWWYWWWWKRrK",
  "KRRKWWWWWWWWgssgWWWWWWWWKRrK",
  "KRRKWWWWWWWWggggWWWWWWWWKRrK",
  "KRRKWWWWWWWWgssgWWWWWWWWKRrK",
  "KRRKWWWWWWWWWKKWWWWWWWWWKRrK",
  "KRRKKKKKKKKKKKKKKKKKKKKKKRrK",
  "KRRRRRRRRRRRRRRRRRRRRGGRRRrK",
  "KrrrrrrrrrrrrrrrrrrrrrrrrrrK",
  ".KKKKKKKKKKKKKKKKKKKKKKKKKK.",
  "...........KsssgK...........",
  "...........KsssgK...........",
  ".....KKKKKKKKKKKKKKKKKK.....",
  "....KsssssssssssssssssgK....",
  "....KggggggggggggggggggK....",
  "....KKKKKKKKKKKKKKKKKKKK....",
};
constexpr std::array<std::string_view, 36> kIcon36{
  "....................................",
  ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRrK",
  "KRRKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKRrK",
  "KRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWWYYWWWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWYWWWooooWWWYWWWWWWWWKRrK",
  "KRRKWWWWWWWWWYWoYYYYoWYWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWoYWWYYYoWWWWWWWWWWKRrK",
  "KRRKWWWWWYYWWWoYWYYYYoWWWYYWWWWWKRrK",
  "KRRKWWWWWYYWWWoYYYYYYoWWWYYWWWWWKRrK",
  "KRRKWWWWWWWWWWoYYYYYYoWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWoYYYYoWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWYWWoYYoWWYWWWWWWWWWKRrK",
  "KRRKWWWWWWWWYWWWoYYoWWWYWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWgssgWWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWggggWWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWgssgWWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWWKKWWWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRrK",
  "KRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRrK",
  "KRRKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKRrK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRGGRRRrK",
  "KrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrK",
  ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
  "..............KsssssgK..............",
  "..............KsssssgK..............",
  "..............KsssssgK..............",
  "......KKKKKKKKKKKKKKKKKKKKKKKK......",
  ".....KsssssssssssssssssssssssgK.....",
  ".....KsssssssssssssssssssssssgK.....",
  ".....KggggggggggggggggggggggggK.....",
  ".....KKKKKKKKKKKKKKKKKKKKKKKKKK.....",
  "....................................",
};
constexpr std::array<std::string_view, 40> kIcon40{
  "........................................",
  ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRrK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRrK",
  "KRRRKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWYYWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWYWWWWWWWWWWWWWWYWWWWWWWKRRrK",
  "KRRRKWWWWWWWWYWWWWooooWWWWYWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWooYYYYooWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWoYWWYYYoWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWoYWWYYYYYoWWWWWWWWWWKRRrK",
  "KRRRKWWWWWYYYWWoYWYYYYYYoWWYYYWWWWWKRRrK",
  "KRRRKWWWWWYYYWWoYYYYYYYYoWWYYYWWWWWKRRrK",
  "KRRRKWWWWWWWWWWoYYYYYYYYoWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWoYYYYYYoWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWoYYYYoWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWYWWWoYYYYoWWWYWWWWWWWWKRRrK",
  "KRRRKWWWWWWWYWWWWoYYYYoWWWWYWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWgssssgWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWggggggWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWgssssgWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWKKKKWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKRRrK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRrK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRGGRRRRrK",
  "KrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrK",
  ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
  "................KsssssgK................",
  "................KsssssgK................",
  "................KsssssgK................",
  "......KKKKKKKKKKKKKKKKKKKKKKKKKKKK......",
  ".....KsssssssssssssssssssssssssssgK.....",
  ".....KsssssssssssssssssssssssssssgK.....",
  ".....KggggggggggggggggggggggggggggK.....",
  ".....KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.....",
  "........................................",
};
constexpr std::array<std::string_view, 48> kIcon48{
  "................................................",
  ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRrK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRrK",
  "KRRRKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWYYWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWYYWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWYWWWWWWWWWWWWWWWWWWYWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWYWWWWWWooooWWWWWWYWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWYWWWooYYYYooWWWYWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWoYYYYYYYYoWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWoYWWYYYYYoWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWoYWWYYYYYYYoWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWYYYWWWoYWYYYYYYYYoWWWYYYWWWWWWWKRRrK",
  "KRRRKWWWWWWWYYYWWWoYYYYYYYYYYoWWWYYYWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWoYYYYYYYYYYoWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWoYYYYYYYYoWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWoYYYYYYoWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWoYYYYoWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWYWWWWoYYYYoWWWWYWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWYWWWWWoYYYYoWWWWWYWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWYWWWWWWgssssgWWWWWWYWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWggggggWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWgssssgWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWggggggWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWKKKKWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWKKWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWKRRrK",
  "KRRRKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKRRrK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRGGGRRRRrK",
  "KRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRGGGRRRRrK",
  "KrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrK",
  ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
  "...................KsssssssgK...................",
  "...................KsssssssgK...................",
  "...................KsssssssgK...................",
  ".......KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.......",
  "......KsssssssssssssssssssssssssssssssssgK......",
  "......KsssssssssssssssssssssssssssssssssgK......",
  "......KggggggggggggggggggggggggggggggggggK......",
  "......KggggggggggggggggggggggggggggggggggK......",
  "......KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK......",
  "................................................",
};
// clang-format on

void Put16(std::string& out, unsigned v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}
void Put32(std::string& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The frames in the file's order. The 32 x 32 one comes first: a program that shows an icon's
// first image at 32 pixels shows what it always did.
const std::array<std::span<const std::string_view>, 8> kIconFrames{
    kIcon32, kIcon16, kIcon20, kIcon24, kIcon28, kIcon36, kIcon40, kIcon48};

// One 4-bit image of an .ico: the header, the palette, the colour bitmap, then the AND mask that
// marks the transparent pixels, both bottom-up, each row padded to four bytes.
std::string IconImage(std::span<const std::string_view> rows) {
  const int size = int(rows.size());
  for (std::string_view row : rows) {
    if (int(row.size()) != size) throw std::runtime_error("icon rows of unequal length");
  }
  const int xorRow = (size / 2 + 3) / 4 * 4;  // two pixels per byte
  const int andRow = ((size + 7) / 8 + 3) / 4 * 4;

  std::string out;
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, size);
  Put32(out, 2 * size);  // colour bitmap and mask together
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, 0);  // BI_RGB
  Put32(out, size * (xorRow + andRow));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (const Rgb& c : kVga) {
    out += char(c.b);
    out += char(c.g);
    out += char(c.r);
    out += char(0);
  }
  // Transparent pixels are black in the colour bitmap, so that the mask alone decides them.
  auto index = [](char c) { return c == '.' ? 0 : PaletteIndex(c); };
  for (int y = size - 1; y >= 0; --y) {
    std::string row(std::size_t(xorRow), '\0');
    for (int x = 0; x < size; ++x)
      row[x / 2] = char(row[x / 2] | index(rows[y][x]) << (x % 2 ? 0 : 4));
    out += row;
  }
  for (int y = size - 1; y >= 0; --y) {
    std::string row(std::size_t(andRow), '\0');
    for (int x = 0; x < size; ++x) {
      if (rows[y][x] == '.') row[x / 8] = char(row[x / 8] | 0x80 >> (x % 8));
    }
    out += row;
  }
  return out;
}

std::string IconFile() {
  std::string out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, unsigned(kIconFrames.size()));
  unsigned offset = unsigned(6 + 16 * kIconFrames.size());  // the images follow this directory
  std::string images;
  for (std::span<const std::string_view> frame : kIconFrames) {
    const std::string image = IconImage(frame);
    out += char(frame.size());
    out += char(frame.size());
    out += char(16);  // colours
    out += char(0);
    Put16(out, 1);  // planes
    Put16(out, 4);  // bits per pixel
    Put32(out, unsigned(image.size()));
    Put32(out, offset);
    offset += unsigned(image.size());
    images += image;
  }
  return out + images;
}

// ---------------------------------------------------------------------------------------------
// Warning sign: 41 x 40, drawn from shapes and smoothed by sampling each pixel 8 x 8 times.

struct Vec {
  double x, y;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }

double SegmentDistance(Vec p, Vec a, Vec b) {
  const Vec ab = b - a;
  const double t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0, 1.0);
  return Length(p - (a + ab * t));
}

// Signed distance to a triangle given clockwise on screen (y down): negative inside.
double TriangleDistance(Vec p, const std::array<Vec, 3>& v) {
  double d = 1e9;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const Vec a = v[i], b = v[(i + 1) % 3];
    d = std::min(d, SegmentDistance(p, a, b));
    inside = inside && Cross(b - a, p - a) >= 0;
  }
  return inside ? -d : d;
}

Rgb Mix(Rgb a, Rgb b, double t) {
  auto mix = [t](std::uint8_t x, std::uint8_t y) {
    return std::uint8_t(std::lround(x + (y - x) * t));
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

template <typename Shade>
Image Supersampled(int width, int height, const Shade& shade) {
  constexpr int kSamples = 8;
  Image image(width, height, {});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double r = 0, g = 0, b = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgb c = shade(Vec{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples});
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      constexpr double n = kSamples * kSamples;
      image.at(x, y) = {std::uint8_t(std::lround(r / n)), std::uint8_t(std::lround(g / n)),
                        std::uint8_t(std::lround(b / n))};
    }
  }
  return image;
}

Image WarningSign() {
  constexpr Rgb kYellow{255, 224, 0};
  constexpr Rgb kBlack{0, 0, 0};
  constexpr Rgb kShadow{128, 128, 128};
  constexpr double kCorner = 2.5;
  constexpr double kBorder = 1.6;

  // The triangle with rounded corners: points within kCorner of a copy shrunk by kCorner towards
  // the incentre.
  const std::array<Vec, 3> outer{{{20.5, 1.0}, {40.0, 37.5}, {1.0, 37.5}}};
  const std::array<double, 3> side{Length(outer[1] - outer[2]), Length(outer[2] - outer[0]),
                                   Length(outer[0] - outer[1])};
  const double perimeter = side[0] + side[1] + side[2];
  const Vec incentre =
      (outer[0] * side[0] + outer[1] * side[1] + outer[2] * side[2]) * (1 / perimeter);
  const double inradius = std::abs(Cross(outer[1] - outer[0], outer[2] - outer[0])) / perimeter;
  std::array<Vec, 3> inner;
  for (int i = 0; i < 3; ++i) {
    inner[i] = incentre + (outer[i] - incentre) * (1 - kCorner / inradius);
  }
  auto triangle = [&](Vec p) { return TriangleDistance(p, inner) - kCorner; };

  // The exclamation mark: a bar narrowing downwards, and a dot.
  auto mark = [](Vec p) {
    double d = Length(p - Vec{20.5, 31.0}) - 2.4;
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
      const double t = double(i) / kSteps;
      d = std::min(d, Length(p - Vec{20.5, 13.0 + 11.5 * t}) - (2.6 - 1.0 * t));
    }
    return d;
  };

  return Supersampled(41, 40, [&](Vec p) {
    if (triangle(p) <= 0) {
      return triangle(p) > -kBorder || mark(p) <= 0 ? kBlack : kYellow;
    }
    return triangle(p - Vec{1.0, 1.0}) <= 0 ? Mix(kButtonFace, kShadow, 0.6) : kButtonFace;
  });
}

// ---------------------------------------------------------------------------------------------
// Name logo: 114 x 26, "Dusktray" in a bold bitmap font.

struct Glyph {
  char letter;
  int top;  // first row below the top of the capitals
  std::vector<std::string_view> rows;
};

// Capitals and ascenders are 17 rows high, the small letters 12; 'y' goes 5 rows below the line.
// clang-format off
const std::vector<Glyph> kFont{
  {'D', 0, {"XXXXXXXXX....",
            "XXXXXXXXXXX..",
            "XXXXXXXXXXXX.",
            "XXX.....XXXX.",
            "XXX......XXXX",
            "XXX.......XXX",
            "XXX.......XXX",
            "XXX.......XXX",
            "XXX.......XXX",
            "XXX.......XXX",
            "XXX.......XXX",
            "XXX.......XXX",
            "XXX......XXXX",
            "XXX.....XXXX.",
            "XXXXXXXXXXXX.",
            "XXXXXXXXXXX..",
            "XXXXXXXXX...."}},
  {'u', 5, {"XXX.....XXX",
            "XXX.....XXX",
            "XXX.....XXX",
            "XXX.....XXX",
            "XXX.....XXX",
            "XXX.....XXX",
            "XXX.....XXX",
            "XXX.....XXX",
            "XXX....XXXX",
            "XXXX..XXXXX",
            ".XXXXXXXXXX",
            "..XXXXX.XXX"}},
  {'s', 5, {"..XXXXXX..",
            ".XXXXXXXXX",
            "XXXX...XXX",
            "XXX.......",
            "XXXXX.....",
            ".XXXXXXX..",
            "..XXXXXXX.",
            ".....XXXXX",
            ".......XXX",
            "XXX...XXXX",
            "XXXXXXXXX.",
            ".XXXXXXX.."}},
  {'k', 0, {"XXX........",
            "XXX........",
            "XXX........",
            "XXX........",
            "XXX........",
            "XXX....XXXX",
            "XXX...XXXX.",
            "XXX..XXXX..",
            "XXX.XXXX...",
            "XXXXXXX....",
            "XXXXXXX....",
            "XXXXXXXX...",
            "XXXX.XXXX..",
            "XXX...XXXX.",
            "XXX....XXXX",
            "XXX.....XXX",
            "XXX.....XXX"}},
  {'t', 2, {"..XXX...",
            "..XXX...",
            "..XXX...",
            "XXXXXXXX",
            "XXXXXXXX",
            "..XXX...",
            "..XXX...",
            "..XXX...",
            "..XXX...",
            "..XXX...",
            "..XXX...",
            "..XXX...",
            "..XXXX..",
            "...XXXXX",
            "....XXXX"}},
  {'r', 5, {"XXX..XXXX",
            "XXX.XXXXX",
            "XXXXXX...",
            "XXXXX....",
            "XXXX.....",
            "XXX......",
            "XXX......",
            "XXX......",
            "XXX......",
            "XXX......",
            "XXX......",
            "XXX......"}},
  {'a', 5, {"..XXXXXX...",
            ".XXXXXXXX..",
            "XXX....XXX.",
            ".......XXX.",
            "...XXXXXXX.",
            ".XXXXXXXXX.",
            "XXXX...XXX.",
            "XXX....XXX.",
            "XXX....XXX.",
            "XXX...XXXX.",
            ".XXXXXXXXXX",
            "..XXXX..XXX"}},
  {'y', 5, {"XXX.....XXX",
            "XXX.....XXX",
            "XXXX...XXXX",
            ".XXX...XXX.",
            ".XXX...XXX.",
            ".XXXX.XXXX.",
            "..XXX.XXX..",
            "..XXX.XXX..",
            "..XXXXXXX..",
            "...XXXXX...",
            "...XXXXX...",
            "....XXX....",
            "....XXX....",
            "...XXXX....",
            "..XXXX.....",
            "XXXXX......",
            "XXXX......."}},
};
// clang-format on

const Glyph& GlyphFor(char letter) {
  for (const Glyph& g : kFont) {
    if (g.letter == letter) return g;
  }
  throw std::runtime_error(std::string("no glyph for '") + letter + "'");
}

int GlyphWidth(const Glyph& g) { return int(g.rows.front().size()); }

Image Logo() {
  constexpr std::string_view kName = "Dusktray";
  constexpr Rgb kBlue{0, 0, 208};
  constexpr Rgb kShadow{128, 128, 128};
  constexpr int kSpacing = 2;
  constexpr int kTop = 2;

  Image image(114, 26, kButtonFace);
  int width = -kSpacing;
  for (char c : kName) width += GlyphWidth(GlyphFor(c)) + kSpacing;
  auto draw = [&](int left, int top, Rgb colour) {
    for (char c : kName) {
      const Glyph& g = GlyphFor(c);
      for (std::size_t row = 0; row < g.rows.size(); ++row) {
        for (int col = 0; col < GlyphWidth(g); ++col) {
          if (g.rows[row][col] == 'X') image.at(left + col, top + g.top + int(row)) = colour;
        }
      }
      left += GlyphWidth(g) + kSpacing;
    }
  };
  const int left = (image.width - width) / 2;
  draw(left + 1, kTop + 1, kShadow);
  draw(left, kTop, kBlue);
  return image;
}

// ---------------------------------------------------------------------------------------------

void WriteJpeg(const std::string& path, const Image& image, bool progressive) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);  // a libjpeg error ends this tool with libjpeg's message
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = JDIMENSION(image.width);
  cinfo.image_height = JDIMENSION(image.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 92, TRUE);
  // Full colour resolution: halving it smears small, sharp artwork.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(std::size_t(image.width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const Rgb* src = &image.pixels[std::size_t(cinfo.next_scanline) * image.width];
    for (int x = 0; x < image.width; ++x) {
      row[3 * x] = src[x].r;
      row[3 * x + 1] = src[x].g;
      row[3 * x + 2] = src[x].b;
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " <resources directory>\n";
    return 2;
  }
  const std::string dir = argv[1];
  try {
    WriteFile(dir + "/dusktray.ico", IconFile());
    WriteJpeg(dir + "/warning.jpg", WarningSign(), true);
    WriteJpeg(dir + "/logo.jpg", Logo(), false);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
