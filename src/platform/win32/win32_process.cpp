// The process and its module: paths, the environment, versions, time, the end, resources.
#include "platform/win32/win32_native.h"

// DLLVERSIONINFO, the structure DllGetVersion fills.
#include <shlwapi.h>

#include <vector>

namespace platform {

// The length as Windows reports it: a path cut to the buffer fills it, since Vista with the zero
// as its last character.
std::string Win32Platform::GetModuleFileNameA(std::uint32_t bufferSize) {
  std::vector<char> buffer(bufferSize);
  DWORD length = ::GetModuleFileNameA(nullptr, buffer.data(), bufferSize);
  return std::string(buffer.data(), length);
}

std::string Win32Platform::GetEnvironmentVariableA(std::string_view name) {
  std::string key = ZeroTerminated(name);
  DWORD size = ::GetEnvironmentVariableA(key.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::vector<char> buffer(size);
  DWORD length = ::GetEnvironmentVariableA(key.c_str(), buffer.data(), size);
  return std::string(buffer.data(), length < size ? length : 0);
}

std::string Win32Platform::GetSystemDirectoryA() {
  UINT size = ::GetSystemDirectoryA(nullptr, 0);
  if (size == 0) return {};
  std::vector<char> buffer(size);
  UINT length = ::GetSystemDirectoryA(buffer.data(), size);
  return std::string(buffer.data(), length < size ? length : 0);
}

std::uint32_t Win32Platform::GetFileAttributesA(std::string_view fileName) {
  return ::GetFileAttributesA(ZeroTerminated(fileName).c_str());
}

std::string Win32Platform::SearchPathA(std::string_view fileName, std::string_view extension) {
  std::string name = ZeroTerminated(fileName);
  std::string added = ZeroTerminated(extension);
  DWORD size = ::SearchPathA(nullptr, name.c_str(), added.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::vector<char> buffer(size);
  DWORD length = ::SearchPathA(nullptr, name.c_str(), added.c_str(), size, buffer.data(), nullptr);
  return std::string(buffer.data(), length < size ? length : 0);
}

bool Win32Platform::IsWow64Process(bool& wow64) {
  using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
  static const auto isWow64 = LoadSystemProc<IsWow64>("kernel32.dll", "IsWow64Process");
  BOOL answer = FALSE;
  if (!isWow64 || !isWow64(::GetCurrentProcess(), &answer)) return false;
  wow64 = answer != FALSE;
  return true;
}

bool Win32Platform::Wow64DisableWow64FsRedirection(void*& oldValue) {
  using Disable = BOOL(WINAPI*)(PVOID*);
  static const auto disable =
      LoadSystemProc<Disable>("kernel32.dll", "Wow64DisableWow64FsRedirection");
  return disable && disable(&oldValue);
}

bool Win32Platform::Wow64RevertWow64FsRedirection(void* oldValue) {
  using Revert = BOOL(WINAPI*)(PVOID);
  static const auto revert =
      LoadSystemProc<Revert>("kernel32.dll", "Wow64RevertWow64FsRedirection");
  return revert && revert(oldValue);
}

std::uint32_t Win32Platform::GetVersion() { return ::GetVersion(); }

// shell32 before 4.71 has no DllGetVersion.
bool Win32Platform::DllGetVersion(std::string_view dll, Version& version) {
  const auto getVersion =
      LoadSystemProc<DLLGETVERSIONPROC>(ZeroTerminated(dll).c_str(), "DllGetVersion");
  // The first form of the structure, which every DllGetVersion takes.
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  if (!getVersion || FAILED(getVersion(&info))) return false;
  version = Version(info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
  return true;
}

std::uint32_t Win32Platform::GetTickCount() { return ::GetTickCount(); }

void Win32Platform::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

void Win32Platform::ExitProcess(std::uint32_t exitCode) { ::ExitProcess(exitCode); }

Hicon Win32Platform::LoadImageA(std::string_view resourceName, std::uint32_t type, int cx, int cy,
                                std::uint32_t flags) {
  return Hicon{reinterpret_cast<std::uintptr_t>(::LoadImageA(
      GetModuleHandleA(nullptr), ZeroTerminated(resourceName).c_str(), type, cx, cy, flags))};
}

Hicon Win32Platform::LoadIconA(std::uintptr_t systemIcon) {
  return Hicon{
      reinterpret_cast<std::uintptr_t>(::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(systemIcon)))};
}

}  // namespace platform
