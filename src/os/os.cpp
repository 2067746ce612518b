#include "os/os.h"

#include <algorithm>

namespace os {

namespace {

platform::Platform* instance = nullptr;

}  // namespace

platform::Platform& OS() { return *instance; }

void Use(platform::Platform& platform) { instance = &platform; }

// The first buffer holds any path of the old limit; a path that fills a buffer may have been cut,
// so it is read again with twice the room, up to the longest path Windows has.
std::string ModuleFileName() {
  constexpr std::uint32_t kLongestPath = 32767;
  std::uint32_t size = 261;
  std::string path = OS().GetModuleFileNameA(size);
  while (path.size() >= size && size < kLongestPath) {
    size = std::min(size * 2, kLongestPath);
    path = OS().GetModuleFileNameA(size);
  }
  return path;
}

}  // namespace os
