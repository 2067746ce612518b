// The shell and the session: the notification area, hot keys, help, programs, the session's end
// and power.
#include "platform/win32/win32_native.h"

// Shell_NotifyIconA and ShellExecuteA; it needs <windows.h> before it.
#include <shellapi.h>

#include <cstring>

namespace platform {

bool Win32Platform::ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
  return ::ExitWindowsEx(flags, reserved);
}

bool Win32Platform::SetSystemPowerState(int fSuspend, int fForce) {
  return ::SetSystemPowerState(fSuspend, fForce);
}

// Windows 95 and NT 4 have no powrprof. SYSTEM_POWER_CAPABILITIES has kept its size since Windows
// 2000: later Windows gave meanings to its spare fields.
bool Win32Platform::GetPwrCapabilities(PowerCapabilities& capabilities) {
  using Get = BOOLEAN(WINAPI*)(SYSTEM_POWER_CAPABILITIES*);
  static const auto get = LoadSystemProc<Get>("powrprof.dll", "GetPwrCapabilities");
  SYSTEM_POWER_CAPABILITIES power{};
  if (!get || !get(&power)) return false;
  capabilities = {.SystemS1 = power.SystemS1 != FALSE,
                  .SystemS2 = power.SystemS2 != FALSE,
                  .SystemS3 = power.SystemS3 != FALSE};
  return true;
}

bool Win32Platform::EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    return false;
  }
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool enabled =
      ::LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
      ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
      ::GetLastError() == ERROR_SUCCESS;
  ::CloseHandle(token);
  return enabled;
}

std::uint32_t Win32Platform::WinExec(std::string_view cmdLine, int cmdShow) {
  return ::WinExec(ZeroTerminated(cmdLine).c_str(), cmdShow);
}

std::intptr_t Win32Platform::ShellExecuteA(Hwnd hwnd, const char* operation, const char* file,
                                           const char* parameters, const char* directory,
                                           int showCmd) {
  return reinterpret_cast<std::intptr_t>(
      ::ShellExecuteA(Native(hwnd), operation, file, parameters, directory, showCmd));
}

static_assert(sizeof(NOTIFYICONDATAA) == win::NOTIFYICONDATAA_SIZE &&
              NOTIFYICONDATAA_V1_SIZE == 88 && NOTIFYICONDATAA_V2_SIZE == 488 &&
              NOTIFYICONDATAA_V3_SIZE == 504);

// Only the fields within `cbSize`: the structure of an older shell ends there, its tip after 64
// characters.
bool Win32Platform::Shell_NotifyIconA(std::uint32_t message, const NotifyIconData& data) {
  NOTIFYICONDATAA icon{};
  icon.cbSize = data.cbSize;
  icon.hWnd = Native(data.hWnd);
  icon.uID = data.uID;
  icon.uFlags = data.uFlags;
  icon.uCallbackMessage = data.uCallbackMessage;
  icon.hIcon = Native(data.hIcon);
  const bool early = data.cbSize < NOTIFYICONDATAA_V2_SIZE;
  std::strncpy(icon.szTip, data.szTip.c_str(), (early ? 64 : sizeof icon.szTip) - 1);
  if (!early) icon.uVersion = data.uVersion;
  return ::Shell_NotifyIconA(message, &icon);
}

bool Win32Platform::RegisterHotKey(Hwnd hwnd, int id, std::uint32_t modifiers, std::uint32_t vk) {
  return ::RegisterHotKey(Native(hwnd), id, modifiers, vk);
}

bool Win32Platform::UnregisterHotKey(Hwnd hwnd, int id) {
  return ::UnregisterHotKey(Native(hwnd), id);
}

bool Win32Platform::WinHelpA(Hwnd hwnd, std::string_view helpFile, std::uint32_t command,
                             std::uintptr_t data) {
  return ::WinHelpA(Native(hwnd), ZeroTerminated(helpFile).c_str(), command, data);
}

}  // namespace platform
