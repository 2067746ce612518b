// The registry wrapper: one open key at a time under a chosen root.
#pragma once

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
  void CloseKey();
  // False too when no key is open.
  bool ValueExists(const std::string& name);
  // Deleting a value that is not there, or with no key open, is no error.
  bool DeleteValue(const std::string& name);
  // Raises ERegistryException when the value cannot be written.
  void WriteString(const std::string& name, const std::string& value);

 private:
  platform::Hkey currentKey_{};
};

}  // namespace os
