// The recording platform's GDI: device contexts, objects and text.
#include "fake/fake_gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "fake/call_text.h"
#include "fake/fake_platform.h"

namespace fake {

using platform::Hwnd;

using namespace platform::win;
using platform::Hdc;
using platform::Hgdiobj;

namespace {

// COLORREF 0x00BBGGRR to a pixel 0x00RRGGBB.
std::uint32_t Pixel(platform::ColorRef color) {
  return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

}  // namespace

std::string Gdi::Name(Hgdiobj object) const {
  auto found = objects.find(object);
  if (found == objects.end()) return "?";
  const char* kinds[] = {"bitmap", "pen", "brush", "font"};
  return std::string(found->second.stock ? "stock " : "") +
         kinds[static_cast<int>(found->second.kind)] +
         std::to_string(static_cast<std::uintptr_t>(object));
}

std::string Gdi::Name(Hdc dc) const {
  return dc == Hdc{} ? "NULL" : "dc" + std::to_string(static_cast<std::uintptr_t>(dc));
}

// --- Bookkeeping ---

Hgdiobj FakePlatform::AddObject(GdiObject object) {
  Hgdiobj handle{nextHandle_++};
  gdi_.objects.emplace(handle, std::move(object));
  return handle;
}

Hdc FakePlatform::AddDc(DeviceContext dc) {
  dc.pen = gdi_.stockPen;
  dc.brush = gdi_.stockBrush;
  dc.font = gdi_.stockFont;
  if (dc.kind == DeviceContext::Kind::Memory) dc.bitmap = gdi_.stockBitmap;
  Hdc handle{nextHandle_++};
  gdi_.dcs.emplace(handle, dc);
  return handle;
}

const Surface& FakePlatform::BitmapSurface(platform::Hbitmap bitmap) const {
  return gdi_.objects.at(bitmap).bitmap;
}

std::vector<std::pair<int, int>> FakePlatform::Bitmaps() const {
  std::vector<std::pair<int, int>> sizes;
  for (const auto& [handle, object] : gdi_.objects) {
    if (object.kind == GdiObject::Kind::Bitmap && !object.stock) {
      sizes.emplace_back(object.bitmap.width, object.bitmap.height);
    }
  }
  return sizes;
}

int FakePlatform::GdiObjectCount() const {
  return static_cast<int>(std::count_if(gdi_.objects.begin(), gdi_.objects.end(),
                                        [](const auto& entry) { return !entry.second.stock; }));
}

std::optional<platform::Font> FakePlatform::FontOf(platform::Hfont font) const {
  auto found = gdi_.objects.find(font);
  if (found == gdi_.objects.end() || found->second.kind != GdiObject::Kind::Font) return {};
  return found->second.font;
}

int FakePlatform::DcCount() const { return static_cast<int>(gdi_.dcs.size()); }

// --- Contexts ---

Hdc FakePlatform::BeginPaint(Hwnd hwnd, platform::PaintStruct& paint) {
  windows_.at(hwnd).needsPaint = false;
  if (Fails(Call("BeginPaint", Name(hwnd)))) {
    paint = {{}, false, ClientRect(hwnd)};
    return {};
  }
  Hdc dc = AddDc({.kind = DeviceContext::Kind::Window, .window = hwnd});
  paint = {dc, false, ClientRect(hwnd)};
  return dc;
}

bool FakePlatform::EndPaint(Hwnd hwnd, const platform::PaintStruct& paint) {
  Record(Call("EndPaint", Name(hwnd)));
  return gdi_.dcs.erase(paint.hdc) > 0;
}

bool FakePlatform::InvalidateRect(Hwnd hwnd, const platform::Rect* rect, bool erase) {
  Record(Call("InvalidateRect", Name(hwnd), rect ? Rect(*rect) : "NULL", erase));
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  found->second.needsPaint = true;
  return true;
}

Hdc FakePlatform::GetDC(Hwnd hwnd) {
  if (Fails(Call("GetDC", Name(hwnd)))) return {};
  if (hwnd == Hwnd{}) return AddDc({.kind = DeviceContext::Kind::Screen});
  return AddDc({.kind = DeviceContext::Kind::Window, .window = hwnd});
}

Hdc FakePlatform::GetWindowDC(Hwnd hwnd) {
  Record(Call("GetWindowDC", Name(hwnd)));
  if (hwnd == desktop_) {
    if (desktopDcRefused) return {};
    return AddDc({.kind = DeviceContext::Kind::Screen});
  }
  return AddDc({.kind = DeviceContext::Kind::Window, .window = hwnd});
}

int FakePlatform::ReleaseDC(Hwnd hwnd, Hdc dc) {
  Record(Call("ReleaseDC", Name(hwnd), gdi_.Name(dc)));
  auto found = gdi_.dcs.find(dc);
  if (found == gdi_.dcs.end() || found->second.kind == DeviceContext::Kind::Memory) return 0;
  gdi_.dcs.erase(found);
  return 1;
}

Hdc FakePlatform::CreateCompatibleDC(Hdc dc) {
  Record(Call("CreateCompatibleDC", gdi_.Name(dc)));
  return AddDc({.kind = DeviceContext::Kind::Memory});
}

bool FakePlatform::DeleteDC(Hdc dc) {
  Record(Call("DeleteDC", gdi_.Name(dc)));
  auto found = gdi_.dcs.find(dc);
  if (found == gdi_.dcs.end() || found->second.kind != DeviceContext::Kind::Memory) return false;
  gdi_.dcs.erase(found);
  return true;
}

int FakePlatform::GetDeviceCaps(Hdc dc, int index) {
  Record(Call("GetDeviceCaps", gdi_.Name(dc), index));
  return index == LOGPIXELSY ? pixelsPerInch : 0;
}

// Windows 2000's standard scheme.
std::map<int, platform::ColorRef> FakePlatform::StandardColors() {
  return {{COLOR_BACKGROUND, 0xA56E3A},    {COLOR_WINDOW, 0xFFFFFF},
          {COLOR_WINDOWTEXT, 0x000000},    {COLOR_HIGHLIGHT, 0x6A240A},
          {COLOR_HIGHLIGHTTEXT, 0xFFFFFF}, {COLOR_BTNFACE, 0xC8D0D4},
          {COLOR_BTNSHADOW, 0x808080},     {COLOR_BTNTEXT, 0x000000},
          {COLOR_BTNHIGHLIGHT, 0xFFFFFF}};
}

platform::ColorRef FakePlatform::GetSysColor(int index) {
  Record(Call("GetSysColor", index));
  auto found = sysColors.find(index);
  return found == sysColors.end() ? 0 : found->second;
}

int FakePlatform::SetBkMode(Hdc dc, int mode) {
  Record(Call("SetBkMode", gdi_.Name(dc), mode));
  auto found = gdi_.dcs.find(dc);
  return found == gdi_.dcs.end() ? 0 : std::exchange(found->second.bkMode, mode);
}

platform::ColorRef FakePlatform::SetBkColor(Hdc dc, platform::ColorRef color) {
  Record(Call("SetBkColor", gdi_.Name(dc), color));
  auto found = gdi_.dcs.find(dc);
  if (found == gdi_.dcs.end()) return 0xFFFFFFFF;
  return Pixel(std::exchange(found->second.bkColor, Pixel(color)));
}

platform::ColorRef FakePlatform::SetTextColor(Hdc dc, platform::ColorRef color) {
  Record(Call("SetTextColor", gdi_.Name(dc), color));
  auto found = gdi_.dcs.find(dc);
  if (found == gdi_.dcs.end()) return 0xFFFFFFFF;
  return Pixel(std::exchange(found->second.textColor, Pixel(color)));
}

bool FakePlatform::MoveToEx(Hdc dc, int x, int y) {
  Record(Call("MoveToEx", gdi_.Name(dc), x, y));
  auto found = gdi_.dcs.find(dc);
  if (found == gdi_.dcs.end()) return false;
  found->second.position = {x, y};
  return true;
}

// --- Objects ---

platform::Hbitmap FakePlatform::CreateCompatibleBitmap(Hdc dc, int width, int height) {
  Record(Call("CreateCompatibleBitmap", gdi_.Name(dc), width, height));
  if (!gdi_.dcs.contains(dc) || std::int64_t{width} * height > largestBitmap) return {};
  return AddObject(
      {.kind = GdiObject::Kind::Bitmap,
       .bitmap = {width, height, std::vector<std::uint32_t>(std::size_t(width) * height)}});
}

platform::Hpen FakePlatform::CreatePen(int style, int width, platform::ColorRef color) {
  if (Fails(Call("CreatePen", style, width, color))) return {};
  return AddObject({.kind = GdiObject::Kind::Pen, .penStyle = style, .color = Pixel(color)});
}

platform::Hbrush FakePlatform::CreateSolidBrush(platform::ColorRef color) {
  Record(Call("CreateSolidBrush", color));
  return AddObject({.kind = GdiObject::Kind::Brush, .color = Pixel(color)});
}

platform::Hfont FakePlatform::CreateFontA(const platform::Font& font) {
  if (Fails(Call("CreateFontA", Quoted(font.face), font.height, font.bold ? "bold" : "normal"))) {
    return {};
  }
  return AddObject({.kind = GdiObject::Kind::Font, .font = font});
}

Hgdiobj FakePlatform::SelectObject(Hdc dc, Hgdiobj object) {
  Record(Call("SelectObject", gdi_.Name(dc), gdi_.Name(object)));
  auto context = gdi_.dcs.find(dc);
  auto found = gdi_.objects.find(object);
  if (context == gdi_.dcs.end() || found == gdi_.objects.end()) return {};
  Hgdiobj* slot = nullptr;
  switch (found->second.kind) {
    case GdiObject::Kind::Bitmap:
      if (context->second.kind != DeviceContext::Kind::Memory) return {};
      for (const auto& [other, odc] : gdi_.dcs) {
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
  Record(Call("DeleteObject", gdi_.Name(object)));
  auto found = gdi_.objects.find(object);
  if (found == gdi_.objects.end()) return false;
  if (found->second.stock) return true;
  for (const auto& [dc, context] : gdi_.dcs) {
    if (context.bitmap == object || context.pen == object || context.brush == object ||
        context.font == object) {
      ADD_FAILURE() << "deleting " << gdi_.Name(object) << " while it is selected into "
                    << gdi_.Name(dc);
      return false;
    }
  }
  gdi_.objects.erase(found);
  return true;
}

// --- Text and icons ---

// Characters are half the font's height wide; a line is six fifths of it high, as with
// MS Sans Serif (13 for a height of -11, 15 for -13).
int FakePlatform::DrawTextA(Hdc dc, std::string_view text, platform::Rect& rect,
                            std::uint32_t format) {
  Record(Call("DrawTextA", gdi_.Name(dc), Quoted(text), Rect(rect), format));
  auto found = gdi_.dcs.find(dc);
  if (found == gdi_.dcs.end()) return 0;
  const DeviceContext& context = found->second;
  const platform::Font& font = gdi_.objects.at(context.font).font;
  int size = std::abs(font.height);
  int lineHeight = size * 6 / 5;
  if (format & DT_CALCRECT) {
    rect.right = rect.left + static_cast<int>(text.size()) * size / 2;
    rect.bottom = rect.top + lineHeight;
    return lineHeight;
  }
  gdi_.texts.push_back({context.kind == DeviceContext::Kind::Window ? context.window : Hwnd{},
                        std::string(text), rect, format, font, context.textColor, context.bkMode});
  return lineHeight;
}

bool FakePlatform::GetCharABCWidthsA(Hdc dc, std::uint32_t character, platform::Abc& widths) {
  Record(Call("GetCharABCWidthsA", gdi_.Name(dc), character));
  if (!gdi_.dcs.contains(dc)) return false;
  const auto found = charTrailingWidths.find(static_cast<char>(character));
  widths = {0, 0, found == charTrailingWidths.end() ? 0 : found->second};
  return true;
}

bool FakePlatform::DrawIconEx(Hdc dc, int x, int y, platform::Hicon icon, int width, int height) {
  Record(Call("DrawIconEx", gdi_.Name(dc), x, y, IconName(icon), width, height));
  return gdi_.dcs.contains(dc);
}

}  // namespace fake
