// What the recording platform keeps of the shell: the notification area's icons and the hot keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace fake {

// An icon the program loaded: the resource and the size of its frame.
struct LoadedIcon {
  std::string resource;
  int width = 0;
  int height = 0;
};

struct Shell {
  // By (window, id).
  std::map<std::pair<platform::Hwnd, std::uint32_t>, platform::NotifyIconData> icons;
  // Hot keys registered by the program: (window, id) -> (modifiers, virtual key).
  std::map<std::pair<platform::Hwnd, int>, std::pair<std::uint32_t, std::uint32_t>> hotKeys;
  std::map<platform::Hicon, LoadedIcon> loadedIcons;
};

}  // namespace fake
