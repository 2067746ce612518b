#include "settings/options_store.h"

#include "os/registry.h"
#include "system/paths.h"

using namespace platform::win;
using os::TRegistry;

namespace {

constexpr const char* kOptionsKey = "Software\\Vernwood\\Dusktray\\1.0";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// What SetMenu holds: the caption of the menu item it stands for, although its presence means
// that warnings are not shown.
constexpr const char* kSetMenuData = "Show Warnings";

bool ValuePresent(const char* key, const char* name) {
  TRegistry reg;
  reg.RootKey = HKEY_LOCAL_MACHINE;
  reg.OpenKey(key, false);
  bool present = reg.ValueExists(name);
  reg.CloseKey();
  return present;
}

}  // namespace

namespace options_store {

bool WarningsOff() { return ValuePresent(kOptionsKey, "SetMenu"); }

// The 64-bit Group Policy client writes the policy in the native view, which a 32-bit program on
// 64-bit Windows asks for; it is asked for only there, since Windows 2000 and earlier, which
// have one view, may refuse it.
std::optional<bool> PolicyShowsWarnings() {
  TRegistry reg;
  reg.RootKey = HKEY_LOCAL_MACHINE;
  reg.OpenKeyReadOnly(kPolicyKey, UnderWow64() ? KEY_WOW64_64KEY : 0);
  std::optional<std::uint32_t> value = reg.ReadDword(kPolicyValue);
  reg.CloseKey();
  if (!value || *value > 1) return std::nullopt;
  return *value == 1;
}

bool StartsWithWindows() { return ValuePresent(kRunKey, "WinMenu"); }

bool Save(std::optional<bool> showWarnings, bool startWithWindows) {
  if (showWarnings) {
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    reg.OpenKey(kOptionsKey, true);
    if (*showWarnings) {
      reg.DeleteValue("SetMenu");
    } else {
      reg.WriteString("SetMenu", kSetMenuData);
    }
    reg.CloseKey();
  }
  TRegistry reg;
  reg.RootKey = HKEY_LOCAL_MACHINE;
  bool opened = reg.OpenKey(kRunKey, true);
  if (opened) {
    if (startWithWindows) {
      reg.WriteString("WinMenu", Quoted(ProgramFile()));
    } else {
      reg.DeleteValue("WinMenu");
    }
  }
  reg.CloseKey();
  return opened;
}

}  // namespace options_store
