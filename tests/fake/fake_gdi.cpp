// The recording platform's drawing: device contexts, GDI objects and pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "fake/fake_platform.h"

namespace fake {

using namespace platform::win;
using platform::Hdc;
using platform::Hgdiobj;

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// COLORREF 0x00BBGGRR to a pixel 0x00RRGGBB.
std::uint32_t Pixel(platform::ColorRef color) {
  return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

std::string Rect(const platform::Rect& rect) {
  return std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
         std::to_string(rect.right) + ", " + std::to_string(rect.bottom);
}

}  // namespace

std::uint32_t FakePlatform::DefaultScreen(int x, int y) {
  return 0x000080 | (x & 0xFF) << 16 | (y & 0xFF) << 8 | (((x >> 8) + (y >> 8) * 5) & 0x7F);
}

// --- Bookkeeping ---

Hgdiobj FakePlatform::AddObject(GdiObject object) {
  Hgdiobj handle{nextHandle_++};
  objects_.emplace(handle, std::move(object));
  return handle;
}

Hdc FakePlatform::AddDc(DeviceContext dc) {
  dc.pen = stockPen_;
  dc.brush = stockBrush_;
  dc.font = stockFont_;
  if (dc.kind == DeviceContext::Kind::Memory) dc.bitmap = stockBitmap_;
  Hdc handle{nextHandle_++};
  dcs_.emplace(handle, dc);
  return handle;
}

std::string FakePlatform::Gdi(Hgdiobj object) const {
  auto found = objects_.find(object);
  if (found == objects_.end()) return "?";
  const char* kinds[] = {"bitmap", "pen", "brush", "font"};
  return std::string(found->second.stock ? "stock " : "") +
         kinds[static_cast<int>(found->second.kind)] +
         std::to_string(static_cast<std::uintptr_t>(object));
}

std::string FakePlatform::Dc(Hdc dc) const {
  return dc == Hdc{} ? "NULL" : "dc" + std::to_string(static_cast<std::uintptr_t>(dc));
}

const Surface& FakePlatform::Screen() {
  if (screen_.width != screenWidth || screen_.height != screenHeight) {
    screen_ = {screenWidth, screenHeight, {}};
    screen_.pixels.reserve(std::size_t(screenWidth) * screenHeight);
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x)
        screen_.pixels.push_back(screenContent(x, y) & 0xFFFFFF);
    }
  }
  return screen_;
}

const Surface& FakePlatform::BitmapSurface(platform::Hbitmap bitmap) const {
  return objects_.at(bitmap).bitmap;
}

std::vector<std::pair<int, int>> FakePlatform::Bitmaps() const {
  std::vector<std::pair<int, int>> sizes;
  for (const auto& [handle, object] : objects_) {
    if (object.kind == GdiObject::Kind::Bitmap && !object.stock) {
      sizes.emplace_back(object.bitmap.width, object.bitmap.height);
    }
  }
  return sizes;
}

int FakePlatform::GdiObjectCount() const {
  return static_cast<int>(std::count_if(objects_.begin(), objects_.end(),
                                        [](const auto& entry) { return !entry.second.stock; }));
}

int FakePlatform::DcCount() const { return static_cast<int>(dcs_.size()); }

Surface* FakePlatform::Target(Hdc dc) {
  auto found = dcs_.find(dc);
  if (found == dcs_.end()) return nullptr;
  const DeviceContext& context = found->second;
  switch (context.kind) {
    case DeviceContext::Kind::Memory:
      return &objects_.at(context.bitmap).bitmap;
    case DeviceContext::Kind::Screen:
      Screen();
      return &screen_;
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

void FakePlatform::Plot(Surface& surface, int x, int y, std::uint32_t pixel) {
  if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
  surface.pixels[std::size_t(y) * surface.width + x] = pixel;
}

// --- Capture and focus ---

platform::Hwnd FakePlatform::SetCapture(Hwnd hwnd) {
  Record("SetCapture(" + Name(hwnd) + ")");
  return std::exchange(capture_, hwnd);
}

bool FakePlatform::ReleaseCapture() {
  Record("ReleaseCapture()");
  capture_ = {};
  return true;
}

platform::Hwnd FakePlatform::SetFocus(Hwnd hwnd) {
  Record("SetFocus(" + Name(hwnd) + ")");
  Hwnd previous = focus_;
  auto found = windows_.find(hwnd);
  if (hwnd != Hwnd{} && (found == windows_.end() || !found->second.alive)) return previous;
  // A window of an inactive top-level window: that one is activated first.
  Hwnd top = hwnd;
  while (top != Hwnd{} && !TopLevel(windows_.at(top))) top = windows_.at(top).params.parent;
  if (top != Hwnd{}) Activate(top);
  MoveFocus(hwnd);
  return previous;
}

// --- Contexts ---

Hdc FakePlatform::BeginPaint(Hwnd hwnd, platform::PaintStruct& paint) {
  Record("BeginPaint(" + Name(hwnd) + ")");
  windows_.at(hwnd).needsPaint = false;
  Hdc dc = AddDc({.kind = DeviceContext::Kind::Window, .window = hwnd});
  paint = {dc, false, ClientRect(hwnd)};
  return dc;
}

bool FakePlatform::EndPaint(Hwnd hwnd, const platform::PaintStruct& paint) {
  Record("EndPaint(" + Name(hwnd) + ")");
  return dcs_.erase(paint.hdc) > 0;
}

bool FakePlatform::InvalidateRect(Hwnd hwnd, const platform::Rect* rect, bool erase) {
  Record("InvalidateRect(" + Name(hwnd) + ", " + (rect ? Rect(*rect) : "NULL") + ", " +
         (erase ? "TRUE" : "FALSE") + ")");
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  found->second.needsPaint = true;
  return true;
}

Hdc FakePlatform::GetDC(Hwnd hwnd) {
  Record("GetDC(" + Name(hwnd) + ")");
  if (hwnd == Hwnd{}) return AddDc({.kind = DeviceContext::Kind::Screen});
  return AddDc({.kind = DeviceContext::Kind::Window, .window = hwnd});
}

Hdc FakePlatform::GetWindowDC(Hwnd hwnd) {
  Record("GetWindowDC(" + Name(hwnd) + ")");
  if (hwnd == desktop_) {
    if (desktopDcRefused) return {};
    return AddDc({.kind = DeviceContext::Kind::Screen});
  }
  return AddDc({.kind = DeviceContext::Kind::Window, .window = hwnd});
}

int FakePlatform::ReleaseDC(Hwnd hwnd, Hdc dc) {
  Record("ReleaseDC(" + Name(hwnd) + ", " + Dc(dc) + ")");
  auto found = dcs_.find(dc);
  if (found == dcs_.end() || found->second.kind == DeviceContext::Kind::Memory) return 0;
  dcs_.erase(found);
  return 1;
}

Hdc FakePlatform::CreateCompatibleDC(Hdc dc) {
  Record("CreateCompatibleDC(" + Dc(dc) + ")");
  return AddDc({.kind = DeviceContext::Kind::Memory});
}

bool FakePlatform::DeleteDC(Hdc dc) {
  Record("DeleteDC(" + Dc(dc) + ")");
  auto found = dcs_.find(dc);
  if (found == dcs_.end() || found->second.kind != DeviceContext::Kind::Memory) return false;
  dcs_.erase(found);
  return true;
}

int FakePlatform::GetDeviceCaps(Hdc dc, int index) {
  Record("GetDeviceCaps(" + Dc(dc) + ", " + std::to_string(index) + ")");
  return index == LOGPIXELSY ? pixelsPerInch : 0;
}

// Windows 2000's standard scheme.
platform::ColorRef FakePlatform::GetSysColor(int index) {
  Record("GetSysColor(" + std::to_string(index) + ")");
  switch (index) {
    case COLOR_BACKGROUND:
      return 0xA56E3A;
    case COLOR_WINDOWTEXT:
      return 0x000000;
    case COLOR_BTNFACE:
      return 0xC8D0D4;
    case COLOR_BTNSHADOW:
      return 0x808080;
    case COLOR_BTNHIGHLIGHT:
      return 0xFFFFFF;
    default:
      return 0;
  }
}

// --- Objects ---

platform::Hbitmap FakePlatform::CreateCompatibleBitmap(Hdc dc, int width, int height) {
  Record("CreateCompatibleBitmap(" + Dc(dc) + ", " + std::to_string(width) + ", " +
         std::to_string(height) + ")");
  if (std::int64_t{width} * height > largestBitmap) return {};
  return AddObject(
      {.kind = GdiObject::Kind::Bitmap,
       .bitmap = {width, height, std::vector<std::uint32_t>(std::size_t(width) * height)}});
}

platform::Hpen FakePlatform::CreatePen(int style, int width, platform::ColorRef color) {
  Record("CreatePen(" + std::to_string(style) + ", " + std::to_string(width) + ", " +
         std::to_string(color) + ")");
  return AddObject({.kind = GdiObject::Kind::Pen, .penStyle = style, .color = Pixel(color)});
}

platform::Hbrush FakePlatform::CreateSolidBrush(platform::ColorRef color) {
  Record("CreateSolidBrush(" + std::to_string(color) + ")");
  return AddObject({.kind = GdiObject::Kind::Brush, .color = Pixel(color)});
}

platform::Hfont FakePlatform::CreateFontA(const platform::Font& font) {
  Record("CreateFontA(" + Quoted(font.face) + ", " + std::to_string(font.height) + ", " +
         (font.bold ? "bold" : "normal") + ")");
  return AddObject({.kind = GdiObject::Kind::Font, .font = font});
}

Hgdiobj FakePlatform::SelectObject(Hdc dc, Hgdiobj object) {
  Record("SelectObject(" + Dc(dc) + ", " + Gdi(object) + ")");
  auto context = dcs_.find(dc);
  auto found = objects_.find(object);
  if (context == dcs_.end() || found == objects_.end()) return {};
  Hgdiobj* slot = nullptr;
  switch (found->second.kind) {
    case GdiObject::Kind::Bitmap:
      if (context->second.kind != DeviceContext::Kind::Memory) return {};
      for (const auto& [other, odc] : dcs_) {
        if (other != dc && odc.bitmap == object && !found->second.stock) {
          ADD_FAILURE() << "a bitmap can be selected into one context at a time";
          return {};
        }
      }
      slot = &context->second.bitmap;
      break;
    case GdiObject::Kind::Pen:
      slot = &context->second.pen;
      break;
    case GdiObject::Kind::Brush:
      slot = &context->second.brush;
      break;
    case GdiObject::Kind::Font:
      slot = &context->second.font;
      break;
  }
  return std::exchange(*slot, object);
}

bool FakePlatform::DeleteObject(Hgdiobj object) {
  Record("DeleteObject(" + Gdi(object) + ")");
  auto found = objects_.find(object);
  if (found == objects_.end()) return false;
  if (found->second.stock) return true;
  for (const auto& [dc, context] : dcs_) {
    if (context.bitmap == object || context.pen == object || context.brush == object ||
        context.font == object) {
      ADD_FAILURE() << "deleting " << Gdi(object) << " while it is selected into " << Dc(dc);
      return false;
    }
  }
  objects_.erase(found);
  return true;
}

// --- Drawing ---

int FakePlatform::SetBkMode(Hdc dc, int mode) {
  Record("SetBkMode(" + Dc(dc) + ", " + std::to_string(mode) + ")");
  auto found = dcs_.find(dc);
  return found == dcs_.end() ? 0 : std::exchange(found->second.bkMode, mode);
}

platform::ColorRef FakePlatform::SetBkColor(Hdc dc, platform::ColorRef color) {
  Record("SetBkColor(" + Dc(dc) + ", " + std::to_string(color) + ")");
  auto found = dcs_.find(dc);
  if (found == dcs_.end()) return 0xFFFFFFFF;
  return Pixel(std::exchange(found->second.bkColor, Pixel(color)));
}

platform::ColorRef FakePlatform::SetTextColor(Hdc dc, platform::ColorRef color) {
  Record("SetTextColor(" + Dc(dc) + ", " + std::to_string(color) + ")");
  auto found = dcs_.find(dc);
  if (found == dcs_.end()) return 0xFFFFFFFF;
  return Pixel(std::exchange(found->second.textColor, Pixel(color)));
}

bool FakePlatform::MoveToEx(Hdc dc, int x, int y) {
  Record("MoveToEx(" + Dc(dc) + ", " + std::to_string(x) + ", " + std::to_string(y) + ")");
  auto found = dcs_.find(dc);
  if (found == dcs_.end()) return false;
  found->second.position = {x, y};
  return true;
}

// Bresenham's line from the current position, without its last pixel.
bool FakePlatform::LineTo(Hdc dc, int x, int y) {
  Record("LineTo(" + Dc(dc) + ", " + std::to_string(x) + ", " + std::to_string(y) + ")");
  Surface* surface = Target(dc);
  if (!surface) return false;
  DeviceContext& context = dcs_.at(dc);
  const GdiObject& pen = objects_.at(context.pen);
  int x0 = context.position.x;
  int y0 = context.position.y;
  context.position = {x, y};
  if (pen.penStyle == PS_NULL) return true;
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
  Record("FillRect(" + Dc(dc) + ", " + Rect(rect) + ", " + Gdi(brush) + ")");
  Surface* surface = Target(dc);
  auto found = objects_.find(brush);
  if (!surface || found == objects_.end()) return 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) Plot(*surface, x, y, found->second.color);
  }
  return 1;
}

bool FakePlatform::StretchBlt(Hdc dest, int x, int y, int width, int height, Hdc source,
                              int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                              std::uint32_t rop) {
  Record("StretchBlt(" + Dc(dest) + ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
         std::to_string(width) + ", " + std::to_string(height) + ", " + Dc(source) + ", " +
         std::to_string(sourceX) + ", " + std::to_string(sourceY) + ", " +
         std::to_string(sourceWidth) + ", " + std::to_string(sourceHeight) + ", " +
         std::to_string(rop) + ")");
  Surface* to = Target(dest);
  Surface* from = Target(source);
  if (!to || !from || rop != SRCCOPY || width <= 0 || height <= 0) return false;
  // Source and destination may be one surface.
  const Surface copy = from == to ? *from : Surface{};
  const Surface& pixels = from == to ? copy : *from;
  for (int row = 0; row < height; ++row) {
    int fromY = sourceY + row * sourceHeight / height;
    if (fromY < 0 || fromY >= pixels.height) continue;
    for (int column = 0; column < width; ++column) {
      int fromX = sourceX + column * sourceWidth / width;
      if (fromX < 0 || fromX >= pixels.width) continue;
      Plot(*to, x + column, y + row, pixels.At(fromX, fromY));
    }
  }
  return true;
}

int FakePlatform::SetDIBitsToDevice(Hdc dc, int x, int y, const platform::Pixels& pixels) {
  Record("SetDIBitsToDevice(" + Dc(dc) + ", " + std::to_string(x) + ", " + std::to_string(y) +
         ", " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) + ")");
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

// Characters are half the font's height wide; a line is six fifths of it high, as with
// MS Sans Serif (13 for a height of -11, 15 for -13).
int FakePlatform::DrawTextA(Hdc dc, std::string_view text, platform::Rect& rect,
                            std::uint32_t format) {
  Record("DrawTextA(" + Dc(dc) + ", " + Quoted(text) + ", " + Rect(rect) + ", " +
         std::to_string(format) + ")");
  auto found = dcs_.find(dc);
  if (found == dcs_.end()) return 0;
  const DeviceContext& context = found->second;
  const platform::Font& font = objects_.at(context.font).font;
  int size = std::abs(font.height);
  int lineHeight = size * 6 / 5;
  if (format & DT_CALCRECT) {
    rect.right = rect.left + static_cast<int>(text.size()) * size / 2;
    rect.bottom = rect.top + lineHeight;
    return lineHeight;
  }
  texts_.push_back({context.kind == DeviceContext::Kind::Window ? context.window : Hwnd{},
                    std::string(text), rect, format, font, context.textColor, context.bkMode});
  return lineHeight;
}

bool FakePlatform::DrawIconEx(Hdc dc, int x, int y, platform::Hicon icon, int width, int height) {
  Record("DrawIconEx(" + Dc(dc) + ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
         std::to_string(static_cast<std::uintptr_t>(icon)) + ", " + std::to_string(width) + ", " +
         std::to_string(height) + ")");
  return dcs_.contains(dc);
}

// Windows 2000's push button: two rings of edges round the face, raised (light top and left,
// dark bottom and right) or, pressed, sunken the other way round.
bool FakePlatform::DrawFrameControl(Hdc dc, platform::Rect& rect, std::uint32_t type,
                                    std::uint32_t state) {
  Record("DrawFrameControl(" + Dc(dc) + ", " + Rect(rect) + ", " + std::to_string(type) + ", " +
         std::to_string(state) + ")");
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
