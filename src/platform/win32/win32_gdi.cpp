// Painting: drawing contexts, GDI objects and the drawing the controls do.
#include "platform/win32/win32_native.h"

namespace platform {

Hdc Win32Platform::BeginPaint(Hwnd hwnd, PaintStruct& paint) {
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(Native(hwnd), &ps);
  paint = {Portable(dc), ps.fErase != FALSE, Portable(ps.rcPaint)};
  return Portable(dc);
}

// EndPaint reads only the context and the painted area back.
bool Win32Platform::EndPaint(Hwnd hwnd, const PaintStruct& paint) {
  PAINTSTRUCT ps{};
  ps.hdc = Native(paint.hdc);
  ps.fErase = paint.fErase;
  ps.rcPaint = Native(paint.rcPaint);
  return ::EndPaint(Native(hwnd), &ps);
}

bool Win32Platform::InvalidateRect(Hwnd hwnd, const Rect* rect, bool erase) {
  RECT area{};
  if (rect) area = Native(*rect);
  return ::InvalidateRect(Native(hwnd), rect ? &area : nullptr, erase);
}

Hdc Win32Platform::GetDC(Hwnd hwnd) { return Portable(::GetDC(Native(hwnd))); }

Hdc Win32Platform::GetWindowDC(Hwnd hwnd) { return Portable(::GetWindowDC(Native(hwnd))); }

int Win32Platform::ReleaseDC(Hwnd hwnd, Hdc dc) { return ::ReleaseDC(Native(hwnd), Native(dc)); }

Hdc Win32Platform::CreateCompatibleDC(Hdc dc) { return Portable(::CreateCompatibleDC(Native(dc))); }

bool Win32Platform::DeleteDC(Hdc dc) { return ::DeleteDC(Native(dc)); }

int Win32Platform::GetDeviceCaps(Hdc dc, int index) { return ::GetDeviceCaps(Native(dc), index); }

ColorRef Win32Platform::GetSysColor(int index) { return ::GetSysColor(index); }

Hbitmap Win32Platform::CreateCompatibleBitmap(Hdc dc, int width, int height) {
  return Portable(::CreateCompatibleBitmap(Native(dc), width, height));
}

Hpen Win32Platform::CreatePen(int style, int width, ColorRef color) {
  return Portable(::CreatePen(style, width, color));
}

Hbrush Win32Platform::CreateSolidBrush(ColorRef color) {
  return Portable(::CreateSolidBrush(color));
}

Hfont Win32Platform::CreateFontA(const Font& font) {
  return Portable(::CreateFontA(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.face.c_str()));
}

Hgdiobj Win32Platform::SelectObject(Hdc dc, Hgdiobj object) {
  return Portable(::SelectObject(Native(dc), Native(object)));
}

bool Win32Platform::DeleteObject(Hgdiobj object) { return ::DeleteObject(Native(object)); }

int Win32Platform::SetBkMode(Hdc dc, int mode) { return ::SetBkMode(Native(dc), mode); }

ColorRef Win32Platform::SetBkColor(Hdc dc, ColorRef color) {
  return ::SetBkColor(Native(dc), color);
}

ColorRef Win32Platform::SetTextColor(Hdc dc, ColorRef color) {
  return ::SetTextColor(Native(dc), color);
}

bool Win32Platform::MoveToEx(Hdc dc, int x, int y) { return ::MoveToEx(Native(dc), x, y, nullptr); }

bool Win32Platform::LineTo(Hdc dc, int x, int y) { return ::LineTo(Native(dc), x, y); }

int Win32Platform::FillRect(Hdc dc, const Rect& rect, Hbrush brush) {
  RECT area = Native(rect);
  return ::FillRect(Native(dc), &area, static_cast<HBRUSH>(Native(brush)));
}

bool Win32Platform::StretchBlt(Hdc dest, int x, int y, int width, int height, Hdc source,
                               int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                               std::uint32_t rop) {
  return ::StretchBlt(Native(dest), x, y, width, height, Native(source), sourceX, sourceY,
                      sourceWidth, sourceHeight, rop);
}

int Win32Platform::SetDIBitsToDevice(Hdc dc, int x, int y, const Pixels& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.width;
  info.bmiHeader.biHeight = -pixels.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return ::SetDIBitsToDevice(Native(dc), x, y, pixels.width, pixels.height, 0, 0, 0, pixels.height,
                             pixels.bits, &info, DIB_RGB_COLORS);
}

int Win32Platform::DrawTextA(Hdc dc, std::string_view text, Rect& rect, std::uint32_t format) {
  RECT area = Native(rect);
  int height = ::DrawTextA(Native(dc), text.data(), static_cast<int>(text.size()), &area, format);
  rect = Portable(area);
  return height;
}

bool Win32Platform::GetCharABCWidthsA(Hdc dc, std::uint32_t character, Abc& widths) {
  ABC abc{};
  if (!::GetCharABCWidthsA(Native(dc), character, character, &abc)) return false;
  widths = {abc.abcA, abc.abcB, abc.abcC};
  return true;
}

bool Win32Platform::DrawIconEx(Hdc dc, int x, int y, Hicon icon, int width, int height) {
  return ::DrawIconEx(Native(dc), x, y, Native(icon), width, height, 0, nullptr, DI_NORMAL);
}

bool Win32Platform::DrawFrameControl(Hdc dc, Rect& rect, std::uint32_t type, std::uint32_t state) {
  RECT area = Native(rect);
  bool drawn = ::DrawFrameControl(Native(dc), &area, type, state);
  rect = Portable(area);
  return drawn;
}

}  // namespace platform
