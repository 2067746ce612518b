// The two options live in the registry under HKEY_LOCAL_MACHINE, and only a value's presence
// counts: SetMenu present means warnings are off, WinMenu present means the program starts with
// Windows. Every check and every save opens its own keys, so nothing is cached between calls.
#include "app/unit1.h"
#include "forms/application.h"
#include "forms/registry.h"

using namespace platform::win;
using forms::Application;
using forms::TRegistry;

namespace {

constexpr const char* kOptionsKey = "Software\\Vernwood\\Dusktray\\1.0";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool ValuePresent(const char* key, const char* name) {
  TRegistry reg(Application->OS());
  reg.RootKey = HKEY_LOCAL_MACHINE;
  reg.OpenKey(key, false);
  bool present = reg.ValueExists(name);
  reg.CloseKey();
  return present;
}

}  // namespace

bool TForm1::CheckWarn() { return ValuePresent(kOptionsKey, "SetMenu"); }

bool TForm1::CheckWind() { return ValuePresent(kRunKey, "WinMenu"); }

void TForm1::SaveChanges() {
  platform::Platform& os = Application->OS();
  {
    TRegistry reg(os);
    reg.RootKey = HKEY_LOCAL_MACHINE;
    reg.OpenKey(kOptionsKey, true);
    if (Warn1->Checked) {
      reg.DeleteValue("SetMenu");
    } else {
      reg.WriteString("SetMenu", Warn1->Caption);
    }
    reg.CloseKey();
  }
  TRegistry reg(os);
  reg.RootKey = HKEY_LOCAL_MACHINE;
  if (reg.OpenKey(kRunKey, true)) {
    if (SWW1->Checked) {
      reg.WriteString("WinMenu", Quoted(os.GetModuleFileNameA(261)));
    } else {
      reg.DeleteValue("WinMenu");
    }
  }
  reg.CloseKey();
}

void TForm1::Warn1Click(TObject*) {
  Warn1->Checked = !Warn1->Checked;
  SaveChanges();
}

void TForm1::SWW1Click(TObject*) {
  SWW1->Checked = !SWW1->Checked;
  SaveChanges();
}
