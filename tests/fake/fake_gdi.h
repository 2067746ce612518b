// What the recording platform keeps of GDI: its objects, device contexts and surfaces of pixels.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {

// Pixels 0x00RRGGBB, row after row from the top. At() counts from the top-left pixel; drawing
// counts from `left`, `top`, which is not 0, 0 for a desk with a monitor left of or above the
// primary one.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  int left = 0;
  int top = 0;
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

struct DrawnText {
  platform::Hwnd window;  // the window painted; null for a bitmap or the screen
  std::string text;
  platform::Rect rect;
  std::uint32_t format = 0;
  platform::Font font;
  std::uint32_t textColor = 0;  // 0x00RRGGBB
  int bkMode = 0;
};

struct GdiObject {
  enum class Kind { Bitmap, Pen, Brush, Font } kind;
  bool stock = false;
  Surface bitmap;
  int penStyle = 0;
  std::uint32_t color = 0;  // 0x00RRGGBB
  platform::Font font;
};

struct DeviceContext {
  enum class Kind { Memory, Window, Screen } kind;
  platform::Hwnd window{};
  platform::Hgdiobj bitmap{};
  platform::Hgdiobj pen{};
  platform::Hgdiobj brush{};
  platform::Hgdiobj font{};
  int bkMode = 2;  // OPAQUE
  std::uint32_t bkColor = 0xFFFFFF;
  std::uint32_t textColor = 0;
  platform::Point position;
};

struct Gdi {
  // How the call log names an object or a context.
  std::string Name(platform::Hgdiobj object) const;
  std::string Name(platform::Hdc dc) const;

  std::map<platform::Hgdiobj, GdiObject> objects;
  std::map<platform::Hdc, DeviceContext> dcs;
  platform::Hgdiobj stockPen{};
  platform::Hgdiobj stockBrush{};
  platform::Hgdiobj stockFont{};
  platform::Hgdiobj stockBitmap{};
  Surface screen;
  std::vector<DrawnText> texts;
};

}  // namespace fake
