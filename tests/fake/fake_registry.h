// What the recording platform keeps of the registry under HKEY_LOCAL_MACHINE.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/platform.h"

namespace fake {

struct RegValue {
  std::uint32_t type = 0;
  std::string data;  // the bytes as written
};

struct Registry {
  struct Key {
    std::map<std::string, RegValue> values;  // by lower-case name
    std::string spelling;
  };

  // How the call log names a key: the root, or the open key's path.
  std::string Name(platform::Hkey key) const;
  bool WriteDenied(const std::string& lowerPath) const;

  std::map<std::string, Key> keys;      // by lower-case path
  std::set<std::string> denied;         // lower-case paths refused full access, and every key below
  std::set<std::string> createRefused;  // lower-case paths that RegCreateKeyExA fails to open
  std::map<platform::Hkey, std::string> open;
};

}  // namespace fake
