// How the recorded calls write their arguments, shared by the double's files.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace fake {

inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

inline std::string Rect(const platform::Rect& rect) {
  return std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
         std::to_string(rect.right) + ", " + std::to_string(rect.bottom);
}

}  // namespace fake
