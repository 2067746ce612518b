// The recording platform's registry.
#include "fake/fake_registry.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "fake/call_text.h"
#include "fake/fake_platform.h"

namespace fake {

using platform::Hkey;

using namespace platform::win;

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The value an open key holds under that name, or the error Windows answers with.
long FindValue(const Registry& registry, Hkey key, std::string_view valueName,
               const RegValue*& value) {
  auto open = registry.open.find(key);
  if (open == registry.open.end()) return ERROR_INVALID_HANDLE;
  const auto& values = registry.keys.at(open->second).values;
  auto found = values.find(Lower(valueName));
  if (found == values.end()) return ERROR_FILE_NOT_FOUND;
  value = &found->second;
  return ERROR_SUCCESS;
}

}  // namespace

std::string Registry::Name(platform::Hkey key) const {
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  auto found = open.find(key);
  return found == open.end() ? "?" : Quoted(keys.at(found->second).spelling);
}

bool Registry::WriteDenied(const std::string& lowerPath) const {
  for (const std::string& path : denied) {
    if (path.empty() || lowerPath == path || lowerPath.starts_with(path + "\\")) return true;
  }
  return false;
}

// --- The program's calls ---

long FakePlatform::OpenOrCreate(std::string_view subKey, bool create, bool write, Hkey& result) {
  std::string lower = Lower(subKey);
  if (!registry_.keys.contains(lower)) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    // Every missing key along the path comes into being, where creating is allowed.
    std::string path;
    std::string spelling;
    std::istringstream parts{std::string(subKey)};
    for (std::string part; std::getline(parts, part, '\\');) {
      spelling += (spelling.empty() ? "" : "\\") + part;
      path = Lower(spelling);
      if (registry_.keys.contains(path)) continue;
      if (registry_.WriteDenied(path)) return ERROR_ACCESS_DENIED;
      registry_.keys[path].spelling = spelling;
    }
  }
  if (write && registry_.WriteDenied(lower)) return ERROR_ACCESS_DENIED;
  result = Hkey{nextHandle_++};
  registry_.open[result] = lower;
  return ERROR_SUCCESS;
}

long FakePlatform::RegCreateKeyExA(Hkey root, std::string_view subKey, std::uint32_t options,
                                   std::uint32_t access, Hkey& result) {
  Record(Call("RegCreateKeyExA", registry_.Name(root), Quoted(subKey), options, access));
  if (registry_.createRefused.contains(Lower(subKey))) return ERROR_ACCESS_DENIED;
  return OpenOrCreate(subKey, true, true, result);
}

long FakePlatform::RegOpenKeyExA(Hkey root, std::string_view subKey, std::uint32_t access,
                                 Hkey& result) {
  Record(Call("RegOpenKeyExA", registry_.Name(root), Quoted(subKey), access));
  // Reading only, with or without the choice of a view, is never refused.
  return OpenOrCreate(subKey, false, (access & ~(KEY_READ | KEY_WOW64_64KEY)) != 0, result);
}

long FakePlatform::RegQueryValueExA(Hkey key, std::string_view valueName, std::uint32_t& type,
                                    std::uint32_t& size) {
  Record(Call("RegQueryValueExA", registry_.Name(key), Quoted(valueName)));
  const RegValue* value = nullptr;
  if (long status = FindValue(registry_, key, valueName, value); status != ERROR_SUCCESS) {
    return status;
  }
  type = value->type;
  size = static_cast<std::uint32_t>(value->data.size());
  return ERROR_SUCCESS;
}

long FakePlatform::RegQueryValueDataA(Hkey key, std::string_view valueName, std::uint32_t& type,
                                      std::string& data) {
  Record(Call("RegQueryValueDataA", registry_.Name(key), Quoted(valueName)));
  const RegValue* value = nullptr;
  if (long status = FindValue(registry_, key, valueName, value); status != ERROR_SUCCESS) {
    return status;
  }
  type = value->type;
  data = value->data;
  return ERROR_SUCCESS;
}

long FakePlatform::RegSetValueExA(Hkey key, std::string_view valueName, std::uint32_t type,
                                  const char* data, std::uint32_t size) {
  std::string bytes(data, size);
  Record(Call("RegSetValueExA", registry_.Name(key), Quoted(valueName), type, Quoted(bytes.c_str()),
              size));
  auto open = registry_.open.find(key);
  if (open == registry_.open.end()) return ERROR_INVALID_HANDLE;
  if (registryFull) return ERROR_NO_SYSTEM_RESOURCES;
  registry_.keys.at(open->second).values[Lower(valueName)] = {type, bytes};
  return ERROR_SUCCESS;
}

long FakePlatform::RegDeleteValueA(Hkey key, std::string_view valueName) {
  Record(Call("RegDeleteValueA", registry_.Name(key), Quoted(valueName)));
  auto open = registry_.open.find(key);
  if (open == registry_.open.end()) return ERROR_INVALID_HANDLE;
  return registry_.keys.at(open->second).values.erase(Lower(valueName)) ? ERROR_SUCCESS
                                                                        : ERROR_FILE_NOT_FOUND;
}

long FakePlatform::RegCloseKey(Hkey key) {
  Record(Call("RegCloseKey", registry_.Name(key)));
  return registry_.open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// --- The test's view ---

bool FakePlatform::KeyExists(const std::string& path) const {
  return registry_.keys.contains(Lower(path));
}

std::optional<RegValue> FakePlatform::Value(const std::string& path,
                                            const std::string& name) const {
  auto key = registry_.keys.find(Lower(path));
  if (key == registry_.keys.end()) return std::nullopt;
  auto value = key->second.values.find(Lower(name));
  if (value == key->second.values.end()) return std::nullopt;
  return value->second;
}

void FakePlatform::SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                            const std::string& data) {
  std::string spelling;
  std::istringstream parts{path};
  for (std::string part; std::getline(parts, part, '\\');) {
    spelling += (spelling.empty() ? "" : "\\") + part;
    registry_.keys[Lower(spelling)].spelling = spelling;
  }
  registry_.keys[Lower(path)].values[Lower(name)] = {type, data};
}

void FakePlatform::DeleteValue(const std::string& path, const std::string& name) {
  auto key = registry_.keys.find(Lower(path));
  if (key != registry_.keys.end()) key->second.values.erase(Lower(name));
}

void FakePlatform::DenyWriteAccess(const std::string& path) {
  registry_.denied.insert(Lower(path));
}

void FakePlatform::RefuseCreate(const std::string& path) {
  registry_.createRefused.insert(Lower(path));
}

}  // namespace fake
