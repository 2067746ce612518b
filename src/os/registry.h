// The registry wrapper: one open key at a time under a chosen root.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "os/os.h"

namespace os {

// A value that cannot be written.
class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TRegistry {
 public:
  TRegistry() = default;
  ~TRegistry() { CloseKey(); }
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  platform::Hkey RootKey{};

  // Opens `key` below the root with full access; `canCreate` creates every missing key on the
  // way. Returns whether a key is now open.
  bool OpenKey(const std::string& key, bool canCreate);
  // Opens `key` below the root for reading only, with `view` (KEY_WOW64_64KEY, or none) added to
  // the access asked for.
  bool OpenKeyReadOnly(const std::string& key, std::uint32_t view = 0);
  void CloseKey();
  // False too when no key is open.
  bool ValueExists(const std::string& name);
  // The value's number where it is a REG_DWORD of four bytes; nothing for any other type or size.
  std::optional<std::uint32_t> ReadDword(const std::string& name);
  // Deleting a value that is not there, or with no key open, is no error.
  bool DeleteValue(const std::string& name);
  // Raises ERegistryException when the value cannot be written.
  void WriteString(const std::string& name, const std::string& value);

 private:
  platform::Hkey currentKey_{};
};

}  // namespace os
