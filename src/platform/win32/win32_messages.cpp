// Messages, their loop, message boxes and menus.
#include "platform/win32/win32_native.h"

namespace platform {

namespace {

MSG ToMsg(const Msg& msg) {
  MSG message{};
  message.hwnd = Native(msg.hwnd);
  message.message = msg.message;
  message.wParam = msg.wParam;
  message.lParam = msg.lParam;
  return message;
}

}  // namespace

std::uint32_t Win32Platform::RegisterWindowMessageA(std::string_view name) {
  return ::RegisterWindowMessageA(ZeroTerminated(name).c_str());
}

// Windows Vista and XP have no such function.
bool Win32Platform::ChangeWindowMessageFilterEx(Hwnd hwnd, std::uint32_t message,
                                                std::uint32_t action) {
  using Filter = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  static const auto filter = LoadSystemProc<Filter>("user32.dll", "ChangeWindowMessageFilterEx");
  return filter && filter(Native(hwnd), message, action, nullptr);
}

// Windows XP has no such function.
bool Win32Platform::ChangeWindowMessageFilter(std::uint32_t message, std::uint32_t flag) {
  using Filter = BOOL(WINAPI*)(UINT, DWORD);
  static const auto filter = LoadSystemProc<Filter>("user32.dll", "ChangeWindowMessageFilter");
  return filter && filter(message, flag);
}

bool Win32Platform::PeekMessageA(Msg& msg, std::uint32_t removeFlags) {
  MSG message{};
  if (!::PeekMessageA(&message, nullptr, 0, 0, removeFlags)) return false;
  msg = {Portable(message.hwnd), message.message, message.wParam, message.lParam};
  return true;
}

bool Win32Platform::WaitMessage() { return ::WaitMessage(); }

bool Win32Platform::TranslateMessage(const Msg& msg) {
  MSG message = ToMsg(msg);
  return ::TranslateMessage(&message);
}

std::intptr_t Win32Platform::DispatchMessageA(const Msg& msg) {
  MSG message = ToMsg(msg);
  return ::DispatchMessageA(&message);
}

bool Win32Platform::PostMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  return ::PostMessageA(Native(hwnd), message, wParam, lParam);
}

std::intptr_t Win32Platform::SendMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
  return ::SendMessageA(Native(hwnd), message, wParam, lParam);
}

void Win32Platform::PostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

int Win32Platform::MessageBoxA(Hwnd owner, std::string_view text, std::string_view caption,
                               std::uint32_t type) {
  return ::MessageBoxA(Native(owner), ZeroTerminated(text).c_str(), ZeroTerminated(caption).c_str(),
                       type);
}

Hmenu Win32Platform::CreatePopupMenu() {
  return Hmenu{reinterpret_cast<std::uintptr_t>(::CreatePopupMenu())};
}

bool Win32Platform::AppendMenuA(Hmenu menu, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                                std::string_view text) {
  return ::AppendMenuA(Native(menu), flags, idOrSubmenu,
                       (flags & MF_SEPARATOR) ? nullptr : ZeroTerminated(text).c_str());
}

int Win32Platform::TrackPopupMenu(Hmenu menu, std::uint32_t flags, int x, int y, Hwnd owner) {
  return ::TrackPopupMenu(Native(menu), flags, x, y, 0, Native(owner), nullptr);
}

bool Win32Platform::DestroyMenu(Hmenu menu) { return ::DestroyMenu(Native(menu)); }

}  // namespace platform
