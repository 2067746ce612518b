// The recording platform's shell: the process and its module, programs, the session and power,
// the notification area, hot keys and help.
#include "fake/fake_shell.h"

#include <gtest/gtest.h>

#include "fake/call_text.h"
#include "fake/fake_platform.h"

namespace fake {

using platform::Hwnd;

using namespace platform::win;

namespace {

using platform::Version;

// A shell's own NOTIFYICONDATAA, as Microsoft documents each shell32: it refuses a larger one.
std::uint32_t OwnDataSize(const std::optional<Version>& shell) {
  if (!shell || *shell < Version(5, 0, 0)) return NOTIFYICONDATAA_V1_SIZE;
  if (*shell < Version(6, 0, 0)) return NOTIFYICONDATAA_V2_SIZE;
  if (*shell < Version(6, 0, 6000)) return NOTIFYICONDATAA_V3_SIZE;
  return NOTIFYICONDATAA_SIZE;
}

// The highest icon version a shell takes: none before 5.0, version 4 from Vista's on.
std::uint32_t HighestIconVersion(const std::optional<Version>& shell) {
  if (!shell || *shell < Version(5, 0, 0)) return 0;
  return *shell < Version(6, 0, 6000) ? NOTIFYICON_VERSION : NOTIFYICON_VERSION_4;
}

}  // namespace

// --- Events ---

void FakePlatform::RecreateTaskbar(bool iconsKept) {
  Do([this, iconsKept] {
    if (!iconsKept) shell_.icons.clear();
    std::uint32_t message = MessageId("TaskbarCreated");
    for (Hwnd hwnd : creationOrder_) {
      const Window& window = windows_.at(hwnd);
      if (window.alive && !window.external && window.params.parent == Hwnd{}) {
        posted_.push_back({hwnd, message, 0, 0});
      }
    }
  });
}

const platform::NotifyIconData* FakePlatform::OnlyIcon() const {
  if (shell_.icons.size() == 1) return &shell_.icons.begin()->second;
  ADD_FAILURE() << "expected one tray icon, there are " << shell_.icons.size();
  return nullptr;
}

void FakePlatform::Notify(const platform::NotifyIconData& icon, std::uint32_t event,
                          platform::Point at) {
  if (icon.uVersion >= NOTIFYICON_VERSION_4) {
    const auto word = [](int value) { return static_cast<std::uintptr_t>(value) & 0xFFFF; };
    posted_.push_back({icon.hWnd, icon.uCallbackMessage, word(at.x) | word(at.y) << 16,
                       static_cast<std::intptr_t>(event | icon.uID << 16)});
  } else {
    posted_.push_back({icon.hWnd, icon.uCallbackMessage, icon.uID, event});
  }
}

void FakePlatform::TrayMouse(std::uint32_t mouseMessage) {
  Do([this, mouseMessage] {
    const platform::NotifyIconData* icon = OnlyIcon();
    if (!icon) return;
    Notify(*icon, mouseMessage, cursor);
    if (icon->uVersion == 0) return;
    if (mouseMessage == WM_LBUTTONUP) Notify(*icon, NIN_SELECT, cursor);
    if (mouseMessage == WM_RBUTTONUP) Notify(*icon, WM_CONTEXTMENU, cursor);
  });
}

void FakePlatform::TrayKey(std::uint32_t notification) {
  Do([this, notification] {
    const platform::NotifyIconData* icon = OnlyIcon();
    if (!icon) return;
    if (icon->uVersion == 0) {
      ADD_FAILURE() << "the icon is in version 0, which has no keyboard notifications";
      return;
    }
    const bool twice = notification == NIN_KEYSELECT && windowsVersion >= Version(10, 0, 0);
    for (int sent = 0; sent < (twice ? 2 : 1); ++sent) Notify(*icon, notification, iconAnchor);
  });
}

void FakePlatform::PressHotKey(std::uint32_t modifiers, std::uint32_t vk) {
  Do([this, modifiers, vk] {
    for (const auto& [owner, combination] : shell_.hotKeys) {
      if (combination == std::pair{modifiers, vk}) {
        posted_.push_back({owner.first, WM_HOTKEY, static_cast<std::uintptr_t>(owner.second),
                           static_cast<std::intptr_t>(modifiers | (vk << 16))});
      }
    }
  });
}

// --- Process and module ---

std::string FakePlatform::GetModuleFileNameA(std::uint32_t bufferSize) {
  Record(Call("GetModuleFileNameA", "NULL", bufferSize));
  // As since Vista: a path that does not fit is cut to the buffer, its last character the zero,
  // and the whole buffer's size is returned.
  if (modulePath.size() < bufferSize) return modulePath;
  return modulePath.substr(0, bufferSize - 1) + '\0';
}

std::string FakePlatform::GetEnvironmentVariableA(std::string_view name) {
  Record(Call("GetEnvironmentVariableA", Quoted(name)));
  auto found = environment.find(std::string(name));
  return found == environment.end() ? "" : found->second;
}

std::string FakePlatform::GetSystemDirectoryA() {
  Record(Call("GetSystemDirectoryA"));
  return systemDirectory;
}

std::uint32_t FakePlatform::GetFileAttributesA(std::string_view fileName) {
  Record(Call("GetFileAttributesA", Quoted(fileName)));
  auto found = fileAttributes.find(std::string(fileName));
  return found == fileAttributes.end() ? INVALID_FILE_ATTRIBUTES : found->second;
}

std::string FakePlatform::SearchPathA(std::string_view fileName, std::string_view extension) {
  Record(Call("SearchPathA", Quoted(fileName), Quoted(extension)));
  std::string name(fileName);
  if (name.find('.') == std::string::npos) name += extension;
  for (const std::string& folder : searchPath) {
    if (fileAttributes.contains(folder + "\\" + name)) return folder + "\\" + name;
  }
  return {};
}

bool FakePlatform::IsWow64Process(bool& answer) {
  Record(Call("IsWow64Process"));
  if (!wow64) return false;
  answer = *wow64;
  return true;
}

bool FakePlatform::Wow64DisableWow64FsRedirection(void*& oldValue) {
  Record(Call("Wow64DisableWow64FsRedirection"));
  if (redirectionStays) return false;
  oldValue = reinterpret_cast<void*>(kRedirection);
  return true;
}

bool FakePlatform::Wow64RevertWow64FsRedirection(void* oldValue) {
  Record(Call("Wow64RevertWow64FsRedirection", reinterpret_cast<std::uintptr_t>(oldValue)));
  return true;
}

std::uint32_t FakePlatform::GetVersion() {
  Record(Call("GetVersion"));
  const std::uint32_t version = windowsVersion.dwMajorVersion | windowsVersion.dwMinorVersion << 8;
  return windows9x ? version | 0x80000000 : version | windowsVersion.dwBuildNumber << 16;
}

bool FakePlatform::DllGetVersion(std::string_view dll, platform::Version& version) {
  Record(Call("DllGetVersion", Quoted(dll)));
  if (dll != "shell32.dll" || !shellVersion) return false;
  version = *shellVersion;
  return true;
}

std::uint32_t FakePlatform::GetTickCount() {
  Record(Call("GetTickCount"));
  return tickCount;
}

void FakePlatform::Sleep(std::uint32_t milliseconds) {
  Record(Call("Sleep", milliseconds));
  tickCount += milliseconds;
}

platform::Hicon FakePlatform::LoadImageA(std::string_view resourceName, std::uint32_t type, int cx,
                                         int cy, std::uint32_t flags) {
  if (Fails(Call("LoadImageA", Quoted(resourceName), type, cx, cy, flags))) return {};
  platform::Hicon icon{nextHandle_++};
  shell_.loadedIcons[icon] = {std::string(resourceName), cx, cy};
  return icon;
}

platform::Hicon FakePlatform::LoadIconA(std::uintptr_t systemIcon) {
  Record(Call("LoadIconA", "NULL", systemIcon));
  platform::Hicon icon{nextHandle_++};
  int size = (32 * pixelsPerInch + 48) / 96;
  shell_.loadedIcons[icon] = {systemIcon == IDI_APPLICATION ? "IDI_APPLICATION" : "?", size, size};
  return icon;
}

std::string FakePlatform::IconName(platform::Hicon icon) const {
  auto found = shell_.loadedIcons.find(icon);
  if (found == shell_.loadedIcons.end()) return std::to_string(static_cast<std::uintptr_t>(icon));
  const LoadedIcon& loaded = found->second;
  return loaded.resource + " " + std::to_string(loaded.width) + "x" + std::to_string(loaded.height);
}

// --- Session, power and programs ---

bool FakePlatform::ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
  Record(Call("ExitWindowsEx", flags, reserved));
  return true;
}

bool FakePlatform::SetSystemPowerState(int fSuspend, int fForce) {
  Record(Call("SetSystemPowerState", fSuspend, fForce));
  return !suspendRefused;
}

bool FakePlatform::GetPwrCapabilities(platform::PowerCapabilities& capabilities) {
  Record(Call("GetPwrCapabilities"));
  if (!powerCapabilities) return false;
  capabilities = *powerCapabilities;
  return true;
}

bool FakePlatform::EnableShutdownPrivilege() {
  Record(Call("EnableShutdownPrivilege"));
  return true;
}

std::uint32_t FakePlatform::WinExec(std::string_view cmdLine, int cmdShow) {
  Record(Call("WinExec", Quoted(cmdLine), cmdShow));
  return 33;
}

std::intptr_t FakePlatform::ShellExecuteA(Hwnd hwnd, const char* operation, const char* file,
                                          const char* parameters, const char* directory,
                                          int showCmd) {
  Record(Call("ShellExecuteA", Name(hwnd), QuotedOrNull(operation), QuotedOrNull(file),
              QuotedOrNull(parameters), QuotedOrNull(directory), showCmd));
  return shellExecuteResult;
}

// --- Notification area, hot keys, help ---

bool FakePlatform::Shell_NotifyIconA(std::uint32_t message, const platform::NotifyIconData& data) {
  const char* names[] = {"NIM_ADD", "NIM_MODIFY", "NIM_DELETE", "NIM_SETFOCUS", "NIM_SETVERSION"};
  const std::string call =
      Call("Shell_NotifyIconA", message < 5 ? names[message] : "?", data.cbSize, Name(data.hWnd),
           data.uID, data.uFlags, data.uCallbackMessage, IconName(data.hIcon), Quoted(data.szTip),
           data.uVersion);
  Record(call);
  return NotifyIcon(message, data) && !Scripted(timingOutCalls, call);
}

bool FakePlatform::NotifyIcon(std::uint32_t message, const platform::NotifyIconData& data) {
  std::pair key{data.hWnd, data.uID};
  if (data.cbSize < NOTIFYICONDATAA_V1_SIZE || data.cbSize > OwnDataSize(shellVersion)) {
    return false;
  }
  auto icon = shell_.icons.find(key);
  switch (message) {
    case NIM_ADD:
      if (!taskbarPresent || icon != shell_.icons.end()) return false;
      shell_.icons[key] = data;
      shell_.icons[key].uVersion = 0;
      return true;
    case NIM_MODIFY:
      // As Wine does it: the icon keeps the version it has.
      if (icon == shell_.icons.end()) return false;
      icon->second = {data.cbSize,           data.hWnd,  data.uID,   data.uFlags,
                      data.uCallbackMessage, data.hIcon, data.szTip, icon->second.uVersion};
      return true;
    case NIM_DELETE:
      if (icon == shell_.icons.end()) return false;
      shell_.icons.erase(icon);
      return true;
    case NIM_SETFOCUS:
      return icon != shell_.icons.end() && HighestIconVersion(shellVersion) > 0;
    case NIM_SETVERSION:
      if (icon == shell_.icons.end() || data.cbSize < NOTIFYICONDATAA_V2_SIZE ||
          data.uVersion > HighestIconVersion(shellVersion)) {
        return false;
      }
      icon->second.uVersion = data.uVersion;
      return true;
  }
  return false;
}

bool FakePlatform::RegisterHotKey(Hwnd hwnd, int id, std::uint32_t modifiers, std::uint32_t vk) {
  Record(Call("RegisterHotKey", Name(hwnd), id, modifiers, vk));
  std::pair combination{modifiers, vk};
  if (heldHotKeys.contains(combination)) return false;
  for (const auto& [owner, held] : shell_.hotKeys) {
    if (held == combination || owner == std::pair{hwnd, id}) return false;
  }
  shell_.hotKeys[{hwnd, id}] = combination;
  return true;
}

bool FakePlatform::UnregisterHotKey(Hwnd hwnd, int id) {
  Record(Call("UnregisterHotKey", Name(hwnd), id));
  return shell_.hotKeys.erase({hwnd, id}) > 0;
}

bool FakePlatform::WinHelpA(Hwnd hwnd, std::string_view helpFile, std::uint32_t command,
                            std::uintptr_t data) {
  Record(Call("WinHelpA", Name(hwnd), Quoted(helpFile), command, data));
  return true;
}

}  // namespace fake
