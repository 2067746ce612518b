// The platform on Windows: each operation is the one real call, with the arguments given.
#pragma once

#include "platform/platform.h"

namespace platform {

// Not final: a benchmark watches the message loop through it.
class Win32Platform : public Platform {
 public:
  std::string GetModuleFileNameA(std::uint32_t bufferSize) override;
  std::string GetEnvironmentVariableA(std::string_view name) override;
  std::string GetSystemDirectoryA() override;
  std::uint32_t GetFileAttributesA(std::string_view fileName) override;
  std::uint32_t GetVersion() override;
  bool DllGetVersion(std::string_view dll, Version& version) override;
  std::uint32_t GetTickCount() override;
  void Sleep(std::uint32_t milliseconds) override;
  [[noreturn]] void ExitProcess(std::uint32_t exitCode) override;
  Hicon LoadIconA(std::uintptr_t systemIcon) override;
  Hicon LoadImageA(std::string_view resourceName, std::uint32_t type, int cx, int cy,
                   std::uint32_t flags) override;
  Hwnd CreateWindowExA(const WindowParams& params) override;
  bool DestroyWindow(Hwnd hwnd) override;
  std::intptr_t DefWindowProcA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) override;
  bool ShowWindow(Hwnd hwnd, int cmdShow) override;
  bool ShowWindowAsync(Hwnd hwnd, int cmdShow) override;
  bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                    std::uint32_t flags) override;
  bool SetWindowTextA(Hwnd hwnd, std::string_view text) override;
  bool SetForegroundWindow(Hwnd hwnd) override;
  bool EnableWindow(Hwnd hwnd, bool enable) override;
  Hwnd GetDesktopWindow() override;
  Hwnd FindWindowA(const char* className, const char* windowName) override;
  bool GetCursorPos(Point& point) override;
  std::int16_t GetKeyState(int vk) override;
  std::uint32_t RegisterWindowMessageA(std::string_view name) override;
  bool ChangeWindowMessageFilterEx(Hwnd hwnd, std::uint32_t message, std::uint32_t action) override;
  int GetSystemMetrics(int index) override;
  bool SystemParametersInfoA(std::uint32_t action, HighContrast& highContrast) override;
  bool EnumDisplayMonitors(std::vector<Rect>& monitors) override;
  bool AdjustWindowRectEx(Rect& rect, std::uint32_t style, bool menu,
                          std::uint32_t exStyle) override;
  bool PeekMessageA(Msg& msg, std::uint32_t removeFlags) override;
  bool WaitMessage() override;
  bool TranslateMessage(const Msg& msg) override;
  std::intptr_t DispatchMessageA(const Msg& msg) override;
  bool PostMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                    std::intptr_t lParam) override;
  std::intptr_t SendMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) override;
  void PostQuitMessage(int exitCode) override;
  int MessageBoxA(Hwnd owner, std::string_view text, std::string_view caption,
                  std::uint32_t type) override;
  Hmenu CreatePopupMenu() override;
  bool AppendMenuA(Hmenu menu, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                   std::string_view text) override;
  int TrackPopupMenu(Hmenu menu, std::uint32_t flags, int x, int y, Hwnd owner) override;
  bool DestroyMenu(Hmenu menu) override;
  bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) override;
  bool SetSystemPowerState(int fSuspend, int fForce) override;
  bool GetPwrCapabilities(PowerCapabilities& capabilities) override;
  bool EnableShutdownPrivilege() override;
  std::uint32_t WinExec(std::string_view cmdLine, int cmdShow) override;
  std::intptr_t ShellExecuteA(Hwnd hwnd, const char* operation, const char* file,
                              const char* parameters, const char* directory, int showCmd) override;
  bool Shell_NotifyIconA(std::uint32_t message, const NotifyIconData& data) override;
  bool RegisterHotKey(Hwnd hwnd, int id, std::uint32_t modifiers, std::uint32_t vk) override;
  bool UnregisterHotKey(Hwnd hwnd, int id) override;
  bool WinHelpA(Hwnd hwnd, std::string_view helpFile, std::uint32_t command,
                std::uintptr_t data) override;
  long RegCreateKeyExA(Hkey root, std::string_view subKey, std::uint32_t options,
                       std::uint32_t access, Hkey& result) override;
  long RegOpenKeyExA(Hkey root, std::string_view subKey, std::uint32_t access,
                     Hkey& result) override;
  long RegQueryValueExA(Hkey key, std::string_view valueName, std::uint32_t& type,
                        std::uint32_t& size) override;
  long RegSetValueExA(Hkey key, std::string_view valueName, std::uint32_t type, const char* data,
                      std::uint32_t size) override;
  long RegDeleteValueA(Hkey key, std::string_view valueName) override;
  long RegCloseKey(Hkey key) override;
  Hwnd SetCapture(Hwnd hwnd) override;
  bool ReleaseCapture() override;
  Hwnd SetFocus(Hwnd hwnd) override;
  Hdc BeginPaint(Hwnd hwnd, PaintStruct& paint) override;
  bool EndPaint(Hwnd hwnd, const PaintStruct& paint) override;
  bool InvalidateRect(Hwnd hwnd, const Rect* rect, bool erase) override;
  Hdc GetDC(Hwnd hwnd) override;
  Hdc GetWindowDC(Hwnd hwnd) override;
  int ReleaseDC(Hwnd hwnd, Hdc dc) override;
  Hdc CreateCompatibleDC(Hdc dc) override;
  bool DeleteDC(Hdc dc) override;
  int GetDeviceCaps(Hdc dc, int index) override;
  ColorRef GetSysColor(int index) override;
  Hbitmap CreateCompatibleBitmap(Hdc dc, int width, int height) override;
  Hpen CreatePen(int style, int width, ColorRef color) override;
  Hbrush CreateSolidBrush(ColorRef color) override;
  Hfont CreateFontA(const Font& font) override;
  Hgdiobj SelectObject(Hdc dc, Hgdiobj object) override;
  bool DeleteObject(Hgdiobj object) override;
  int SetBkMode(Hdc dc, int mode) override;
  ColorRef SetBkColor(Hdc dc, ColorRef color) override;
  ColorRef SetTextColor(Hdc dc, ColorRef color) override;
  bool MoveToEx(Hdc dc, int x, int y) override;
  bool LineTo(Hdc dc, int x, int y) override;
  int FillRect(Hdc dc, const Rect& rect, Hbrush brush) override;
  bool StretchBlt(Hdc dest, int x, int y, int width, int height, Hdc source, int sourceX,
                  int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop) override;
  int SetDIBitsToDevice(Hdc dc, int x, int y, const Pixels& pixels) override;
  int DrawTextA(Hdc dc, std::string_view text, Rect& rect, std::uint32_t format) override;
  bool DrawIconEx(Hdc dc, int x, int y, Hicon icon, int width, int height) override;
  bool DrawFrameControl(Hdc dc, Rect& rect, std::uint32_t type, std::uint32_t state) override;
  std::intptr_t LresultFromObject(Hwnd hwnd, std::uintptr_t wParam,
                                  const AccessibleObject& object) override;
};

}  // namespace platform
