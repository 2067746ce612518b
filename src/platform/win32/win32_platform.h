// The platform on Windows: each operation is the one real call, with the arguments given.
#pragma once

#include "platform/platform.h"

namespace platform {

class Win32Platform final : public Platform {
 public:
  std::string GetModuleFileNameA(std::uint32_t bufferSize) override;
  std::string GetEnvironmentVariableA(std::string_view name) override;
  void Sleep(std::uint32_t milliseconds) override;
  [[noreturn]] void ExitProcess(std::uint32_t exitCode) override;
  Hicon LoadIconA(std::string_view resourceName) override;
  Hwnd CreateWindowExA(const WindowSpec& spec) override;
  bool DestroyWindow(Hwnd hwnd) override;
  std::intptr_t DefWindowProcA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) override;
  bool ShowWindow(Hwnd hwnd, int cmdShow) override;
  bool ShowWindowAsync(Hwnd hwnd, int cmdShow) override;
  bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                    std::uint32_t flags) override;
  bool SetWindowTextA(Hwnd hwnd, std::string_view text) override;
  bool IsWindowVisible(Hwnd hwnd) override;
  bool SetForegroundWindow(Hwnd hwnd) override;
  Hwnd GetDesktopWindow() override;
  Hwnd FindWindowA(const char* className, const char* windowName) override;
  bool GetCursorPos(Point& point) override;
  std::uint32_t RegisterWindowMessageA(std::string_view name) override;
  int GetSystemMetrics(int index) override;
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
  bool EnableShutdownPrivilege() override;
  std::uint32_t WinExec(std::string_view cmdLine, int cmdShow) override;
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
};

}  // namespace platform
