// The registry.
#include "platform/win32/win32_native.h"

namespace platform {

long Win32Platform::RegCreateKeyExA(Hkey root, std::string_view subKey, std::uint32_t options,
                                    std::uint32_t access, Hkey& result) {
  HKEY key = nullptr;
  LONG status = ::RegCreateKeyExA(Native(root), ZeroTerminated(subKey).c_str(), 0, nullptr, options,
                                  access, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) result = Portable(key);
  return status;
}

long Win32Platform::RegOpenKeyExA(Hkey root, std::string_view subKey, std::uint32_t access,
                                  Hkey& result) {
  HKEY key = nullptr;
  LONG status = ::RegOpenKeyExA(Native(root), ZeroTerminated(subKey).c_str(), 0, access, &key);
  if (status == ERROR_SUCCESS) result = Portable(key);
  return status;
}

long Win32Platform::RegQueryValueExA(Hkey key, std::string_view valueName, std::uint32_t& type,
                                     std::uint32_t& size) {
  DWORD valueType = 0;
  DWORD valueSize = 0;
  LONG status = ::RegQueryValueExA(Native(key), ZeroTerminated(valueName).c_str(), nullptr,
                                   &valueType, nullptr, &valueSize);
  type = valueType;
  size = valueSize;
  return status;
}

long Win32Platform::RegQueryValueDataA(Hkey key, std::string_view valueName, std::uint32_t& type,
                                       std::string& data) {
  const std::string name = ZeroTerminated(valueName);
  DWORD valueType = 0;
  DWORD valueSize = 0;
  LONG status =
      ::RegQueryValueExA(Native(key), name.c_str(), nullptr, &valueType, nullptr, &valueSize);
  if (status != ERROR_SUCCESS) return status;
  std::string bytes(valueSize, '\0');
  status = ::RegQueryValueExA(Native(key), name.c_str(), nullptr, &valueType,
                              reinterpret_cast<BYTE*>(bytes.data()), &valueSize);
  if (status != ERROR_SUCCESS) return status;
  bytes.resize(valueSize);
  type = valueType;
  data = std::move(bytes);
  return ERROR_SUCCESS;
}

long Win32Platform::RegSetValueExA(Hkey key, std::string_view valueName, std::uint32_t type,
                                   const char* data, std::uint32_t size) {
  return ::RegSetValueExA(Native(key), ZeroTerminated(valueName).c_str(), 0, type,
                          reinterpret_cast<const BYTE*>(data), size);
}

long Win32Platform::RegDeleteValueA(Hkey key, std::string_view valueName) {
  return ::RegDeleteValueA(Native(key), ZeroTerminated(valueName).c_str());
}

long Win32Platform::RegCloseKey(Hkey key) { return ::RegCloseKey(Native(key)); }

}  // namespace platform
