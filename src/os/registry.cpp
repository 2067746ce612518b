#include "os/registry.h"

namespace os {

using namespace platform::win;

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  CloseKey();
  platform::Hkey opened{};
  long result = canCreate ? OS().RegCreateKeyExA(RootKey, key, REG_OPTION_NON_VOLATILE,
                                                 KEY_ALL_ACCESS, opened)
                          : OS().RegOpenKeyExA(RootKey, key, KEY_ALL_ACCESS, opened);
  if (result != ERROR_SUCCESS) return false;
  currentKey_ = opened;
  return true;
}

void TRegistry::CloseKey() {
  if (currentKey_ == platform::Hkey{}) return;
  OS().RegCloseKey(currentKey_);
  currentKey_ = {};
}

bool TRegistry::ValueExists(const std::string& name) {
  if (currentKey_ == platform::Hkey{}) return false;
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  return OS().RegQueryValueExA(currentKey_, name, type, size) == ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const std::string& name) {
  if (currentKey_ == platform::Hkey{}) return false;
  return OS().RegDeleteValueA(currentKey_, name) == ERROR_SUCCESS;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  bool written = currentKey_ != platform::Hkey{} &&
                 OS().RegSetValueExA(currentKey_, name, REG_SZ, value.c_str(),
                                     static_cast<std::uint32_t>(value.size() + 1)) == ERROR_SUCCESS;
  if (!written) throw ERegistryException("Failed to set data for '" + name + "'");
}

}  // namespace os
