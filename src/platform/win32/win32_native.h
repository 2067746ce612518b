// What the files of the Windows platform share beside the class: the handles and rectangles of the
// portable types as Windows' own and back, the C strings of the Windows calls, and the loader of
// the functions that not every Windows has.
#pragma once

#include "platform/win32/win32_platform.h"

// After the portable header: its constants share the Windows names.
#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

// Handles and rectangles from the portable types to Windows' own, and back.
inline HWND Native(Hwnd hwnd) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(hwnd)); }
inline Hwnd Portable(HWND hwnd) { return Hwnd{reinterpret_cast<std::uintptr_t>(hwnd)}; }
inline HMENU Native(Hmenu menu) {
  return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(menu));
}
inline HKEY Native(Hkey key) { return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(key)); }
inline Hkey Portable(HKEY key) { return Hkey{reinterpret_cast<std::uintptr_t>(key)}; }
inline HDC Native(Hdc dc) { return reinterpret_cast<HDC>(static_cast<std::uintptr_t>(dc)); }
inline Hdc Portable(HDC dc) { return Hdc{reinterpret_cast<std::uintptr_t>(dc)}; }
inline HGDIOBJ Native(Hgdiobj object) {
  return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(object));
}
inline Hgdiobj Portable(HGDIOBJ object) {
  return Hgdiobj{reinterpret_cast<std::uintptr_t>(object)};
}
inline HICON Native(Hicon icon) {
  return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(icon));
}
inline RECT Native(const Rect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }
inline Rect Portable(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// A copy with the terminating zero that the C strings of the Windows calls need.
inline std::string ZeroTerminated(std::string_view text) { return std::string(text); }

// The one loader of the functions that not every Windows has, so that the exe still starts where
// they are missing: null then. A DLL that the program has not loaded yet is loaded from the system
// folder, never from beside the program or the current folder.
template <typename Function>
Function LoadSystemProc(const char* dll, const char* function) {
  HMODULE module = ::GetModuleHandleA(dll);
  if (!module) {
    char folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    module = ::LoadLibraryA((std::string(folder, length) + "\\" + dll).c_str());
    if (!module) return nullptr;
  }
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(::GetProcAddress(module, function)));
}

}  // namespace platform
