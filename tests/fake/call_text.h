// How a recorded call is written, and the Windows values that only the double and the tests use;
// shared by the double, which records every call with Call, and the tests, which write the calls
// they expect with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/platform.h"

namespace fake {

// Windows' values that the program has no use for.
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_NO_SYSTEM_RESOURCES = 1450;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;
inline constexpr std::uint32_t BS_TYPEMASK = 0xF;
inline constexpr std::uint32_t DT_RIGHT = 0x0002;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uintptr_t VK_SPACE = 0x20;
inline constexpr std::uintptr_t WA_ACTIVE = 1;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uintptr_t SPI_SETDESKWALLPAPER = 0x0014;
inline constexpr std::uintptr_t SPI_SETHIGHCONTRAST = 0x0043;
inline constexpr std::uint32_t HCF_AVAILABLE = 0x00000002;

// One argument as a call is written: text as it stands (quote it with Quoted where the call
// quotes it), truth as TRUE or FALSE, numbers and handles in decimal.
template <typename T>
std::string Arg(const T& value) {
  if constexpr (std::is_convertible_v<T, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "TRUE" : "FALSE";
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else {
    return std::to_string(value);
  }
}

// The beginning of a call with these first arguments, to match the calls that go on from there.
template <typename... Args>
std::string CallStart(std::string_view function, const Args&... args) {
  std::string text = std::string(function) + "(";
  std::string_view separator;
  ((text += separator, text += Arg(args), separator = ", "), ...);
  return text;
}

// A whole call, e.g. Call("ShowWindow", "TForm3", SW_HIDE) for "ShowWindow(TForm3, 0)".
template <typename... Args>
std::string Call(std::string_view function, const Args&... args) {
  return CallStart(function, args...) + ")";
}

inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A text argument that may be null, as a call writes it.
inline std::string QuotedOrNull(const char* text) { return text ? Quoted(text) : "NULL"; }

// A rectangle's four values, as the calls that take one write it.
inline std::string Rect(const platform::Rect& rect) {
  return std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
         std::to_string(rect.right) + ", " + std::to_string(rect.bottom);
}

}  // namespace fake
