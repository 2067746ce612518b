// The recording platform's drawing, pixel by pixel. Every program test takes a full-screen
// snapshot, so this file is compiled with optimisation in every build.
#include <algorithm>
#include <cstdlib>

#include "fake/call_text.h"
#include "fake/fake_platform.h"

namespace fake {

using namespace platform::win;
using platform::Hdc;

namespace {

void Plot(Surface& surface, int x, int y, std::uint32_t pixel) {
  x -= surface.left;
  y -= surface.top;
  if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
  surface.pixels[std::size_t(y) * surface.width + x] = pixel;
}

}  // namespace

// --- Surfaces ---

std::uint32_t FakePlatform::DefaultScreen(int x, int y) {
  return 0x000080 | (x & 0xFF) << 16 | (y & 0xFF) << 8 | (((x >> 8) + (y >> 8) * 5) & 0x7F);
}

std::vector<platform::Rect> FakePlatform::Monitors() const {
  std::vector<platform::Rect> monitors{{0, 0, screenWidth, screenHeight}};
  monitors.insert(monitors.end(), otherMonitors.begin(), otherMonitors.end());
  return monitors;
}

platform::Rect FakePlatform::Desk() const {
  platform::Rect desk{0, 0, screenWidth, screenHeight};
  for (const platform::Rect& monitor : otherMonitors) {
    desk = {std::min(desk.left, monitor.left), std::min(desk.top, monitor.top),
            std::max(desk.right, monitor.right), std::max(desk.bottom, monitor.bottom)};
  }
  return desk;
}

const Surface& FakePlatform::Screen() {
  const platform::Rect desk = Desk();
  Surface& screen = gdi_.screen;
  if (screen.width != desk.Width() || screen.height != desk.Height() || screen.left != desk.left ||
      screen.top != desk.top) {
    const std::vector<platform::Rect> monitors = Monitors();
    screen = {desk.Width(), desk.Height(), {}, desk.left, desk.top};
    screen.pixels.reserve(std::size_t(desk.Width()) * desk.Height());
    for (int y = desk.top; y < desk.bottom; ++y) {
      for (int x = desk.left; x < desk.right; ++x) {
        bool shown = std::any_of(monitors.begin(), monitors.end(), [&](const platform::Rect& m) {
          return x >= m.left && x < m.right && y >= m.top && y < m.bottom;
        });
        screen.pixels.push_back(shown ? screenContent(x, y) & 0xFFFFFF : kNoMonitor);
      }
    }
  }
  return screen;
}

Surface* FakePlatform::Target(Hdc dc) {
  auto found = gdi_.dcs.find(dc);
  if (found == gdi_.dcs.end()) return nullptr;
  const DeviceContext& context = found->second;
  switch (context.kind) {
    case DeviceContext::Kind::Memory:
      return &gdi_.objects.at(context.bitmap).bitmap;
    case DeviceContext::Kind::Screen:
      Screen();
      return &gdi_.screen;
    case DeviceContext::Kind::Window: {
      Surface& surface = windows_.at(context.window).surface;
      platform::Rect client = ClientRect(context.window);
      if (surface.width != client.right || surface.height != client.bottom) {
        surface = {client.right, client.bottom,
                   std::vector<std::uint32_t>(std::size_t(std::max(0, client.right)) *
                                              std::max(0, client.bottom))};
      }
      return &surface;
    }
  }
  return nullptr;
}

// --- Drawing ---

// Bresenham's line from the current position, without its last pixel.
bool FakePlatform::LineTo(Hdc dc, int x, int y) {
  Record(Call("LineTo", gdi_.Name(dc), x, y));
  Surface* surface = Target(dc);
  if (!surface) return false;
  DeviceContext& context = gdi_.dcs.at(dc);
  const GdiObject& pen = gdi_.objects.at(context.pen);
  int x0 = context.position.x;
  int y0 = context.position.y;
  context.position = {x, y};
  int dx = std::abs(x - x0);
  int dy = -std::abs(y - y0);
  int sx = x0 < x ? 1 : -1;
  int sy = y0 < y ? 1 : -1;
  int error = dx + dy;
  for (int i = 0; x0 != x || y0 != y; ++i) {
    bool dash = pen.penStyle != PS_DOT || i % 6 < 3;
    if (dash) {
      Plot(*surface, x0, y0, pen.color);
    } else if (context.bkMode == OPAQUE) {
      Plot(*surface, x0, y0, context.bkColor);
    }
    int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x0 += sx;
    }
    if (doubled <= dx) {
      error += dx;
      y0 += sy;
    }
  }
  return true;
}

int FakePlatform::FillRect(Hdc dc, const platform::Rect& rect, platform::Hbrush brush) {
  Record(Call("FillRect", gdi_.Name(dc), Rect(rect), gdi_.Name(brush)));
  Surface* surface = Target(dc);
  auto found = gdi_.objects.find(brush);
  if (!surface || found == gdi_.objects.end()) return 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) Plot(*surface, x, y, found->second.color);
  }
  return 1;
}

bool FakePlatform::StretchBlt(Hdc dest, int x, int y, int width, int height, Hdc source,
                              int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                              std::uint32_t rop) {
  Record(Call("StretchBlt", gdi_.Name(dest), x, y, width, height, gdi_.Name(source), sourceX,
              sourceY, sourceWidth, sourceHeight, rop));
  Surface* to = Target(dest);
  Surface* from = Target(source);
  if (!to || !from || rop != SRCCOPY || width <= 0 || height <= 0) return false;
  // Source and destination may be one surface.
  const Surface copy = from == to ? *from : Surface{};
  const Surface& pixels = from == to ? copy : *from;
  for (int row = 0; row < height; ++row) {
    int fromY = sourceY + row * sourceHeight / height - pixels.top;
    if (fromY < 0 || fromY >= pixels.height) continue;
    for (int column = 0; column < width; ++column) {
      int fromX = sourceX + column * sourceWidth / width - pixels.left;
      if (fromX < 0 || fromX >= pixels.width) continue;
      Plot(*to, x + column, y + row, pixels.At(fromX, fromY));
    }
  }
  return true;
}

int FakePlatform::SetDIBitsToDevice(Hdc dc, int x, int y, const platform::Pixels& pixels) {
  Record(Call("SetDIBitsToDevice", gdi_.Name(dc), x, y,
              std::to_string(pixels.width) + "x" + std::to_string(pixels.height)));
  Surface* surface = Target(dc);
  if (!surface) return 0;
  for (int row = 0; row < pixels.height; ++row) {
    for (int column = 0; column < pixels.width; ++column) {
      Plot(*surface, x + column, y + row,
           pixels.bits[std::size_t(row) * pixels.width + column] & 0xFFFFFF);
    }
  }
  return pixels.height;
}

// Windows 2000's push button: two rings of edges round the face, raised (light top and left,
// dark bottom and right) or, pressed, sunken the other way round.
bool FakePlatform::DrawFrameControl(Hdc dc, platform::Rect& rect, std::uint32_t type,
                                    std::uint32_t state) {
  Record(Call("DrawFrameControl", gdi_.Name(dc), Rect(rect), type, state));
  Surface* surface = Target(dc);
  if (!surface || type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH)) return false;
  constexpr std::uint32_t kRings[2][2] = {{0xFFFFFF, 0x000000}, {0xD4D0C8, 0x808080}};
  constexpr std::uint32_t kFace = 0xD4D0C8;
  bool pushed = state & DFCS_PUSHED;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      int ring = std::min({x - rect.left, y - rect.top, rect.right - 1 - x, rect.bottom - 1 - y});
      bool topLeft = x - rect.left == ring || y - rect.top == ring;
      Plot(*surface, x, y, ring > 1 ? kFace : kRings[ring][topLeft == pushed]);
    }
  }
  if (state & DFCS_ADJUSTRECT)
    rect = {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
  return true;
}

}  // namespace fake
