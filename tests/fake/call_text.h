// How the recorded calls write their arguments, and the Windows values that only the double and
// the tests use; shared by the double's files and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace fake {

// Windows' values that the program has no use for.
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr long ERROR_NO_SYSTEM_RESOURCES = 1450;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;
inline constexpr std::uint32_t BS_TYPEMASK = 0xF;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;

inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

inline std::string Rect(const platform::Rect& rect) {
  return std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
         std::to_string(rect.right) + ", " + std::to_string(rect.bottom);
}

}  // namespace fake
