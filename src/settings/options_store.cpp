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

bool StartsWithWindows() { return ValuePresent(kRunKey, "WinMenu"); }

bool Save(bool showWarnings, bool startWithWindows) {
  {
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    reg.OpenKey(kOptionsKey, true);
    if (showWarnings) {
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
