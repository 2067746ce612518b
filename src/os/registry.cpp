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

bool TRegistry::OpenKeyReadOnly(const std::string& key, std::uint32_t view) {
  CloseKey();
  platform::Hkey opened{};
  if (OS().RegOpenKeyExA(RootKey, key, KEY_READ | view, opened) != ERROR_SUCCESS) return false;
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

std::optional<std::uint32_t> TRegistry::ReadDword(const std::string& name) {
  if (currentKey_ == platform::Hkey{}) return std::nullopt;
  std::uint32_t type = 0;
  std::string data;
  if (OS().RegQueryValueDataA(currentKey_, name, type, data) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_DWORD || data.size() != 4) return std::nullopt;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[i]);
  return value;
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
