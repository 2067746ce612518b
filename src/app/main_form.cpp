// The main form's lifetime: its creation with the menu, the icon and the hot-key component, the
// close query, the end, and the options' load and save. Its commands are in commands.cpp.
#include "app/main_form.h"

#include <optional>

#include "forms/application.h"
#include "forms/graphics.h"
#include "settings/options_store.h"

using namespace platform::win;
using forms::Application;
using forms::TObject;

TForm1* Form1 = nullptr;

TForm1::TForm1(forms::TComponent* AOwner) : TForm(AOwner, "TForm1") {
  Caption = "Form1";
  BorderStyle = forms::bsNone;
  FormStyle = forms::fsStayOnTop;
  SetBounds(194, 180, 107, 71);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };

  BuildPopupMenu();
  // Stored ticked; FormCreate replaces both from the registry before the menu can open.
  Warn1->Checked = true;
  SWW1->Checked = true;

  TrayIcon1 = new forms::TTrayIcon(this);
  // The notification area shows the small icon; the frame drawn for it stays sharp there.
  TrayIcon1->MainIcon = true;
  TrayIcon1->ToolTip = "Dusktray";
  TrayIcon1->OnClick = [this](TObject* Sender) { TrayIcon1Click(Sender); };
  PopupMenu1->OnPopup = [this](TObject* Sender) { PopupMenu1Popup(Sender); };
  TrayIcon1->PopupMenu = PopupMenu1;
  TrayIcon1->SetActive(true);

  SysHotKey1 = new forms::TSysHotKey(this);
  SysHotKey1->SetActive(true);
  SysHotKey1->OnHotKey = [this](TObject* Sender, int Index) { SysHotKey1HotKey(Sender, Index); };
}

void TForm1::FormCreate(TObject*) {
  SetLeft(-5000);
  os::OS().ShowWindowAsync(Handle(), SW_HIDE);
  Warn1->Checked = !CheckWarn();
  Warn1->Enabled = !options_store::PolicyShowsWarnings();
  SWW1->Checked = CheckWind();
  optionsRead_ = true;
  RegisterHotKeys();
}

void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
  CanClose = true;
  // Once released, the hot keys stay gone for the rest of the run.
  if (SysHotKey1) forms::FreeAndNil(SysHotKey1);
}

void TForm1::FormDestroy(TObject*) {
  KeepRemovedValuesRemoved();
  SaveChanges();
  forms::FreeAndNil(TrayIcon1);
}

// The options live in the check marks while the program runs; the registry has them between runs.

// An administrator's policy, where one is set, decides over the user's SetMenu.
bool TForm1::CheckWarn() {
  if (std::optional<bool> policy = options_store::PolicyShowsWarnings()) return !*policy;
  return options_store::WarningsOff();
}

bool TForm1::CheckWind() { return options_store::StartsWithWindows(); }

// A value that an uninstall or the user in another tool removed while the program ran is not
// written back at the end unless the user changed that option in this run: the end would
// otherwise make a Run entry again that names a program since removed, which nothing would ever
// delete. The end still writes every option the user chose.
void TForm1::KeepRemovedValuesRemoved() {
  if (!optionsRead_) return;
  if (!warnChanged_ && !Warn1->Checked && !CheckWarn()) Warn1->Checked = true;
  if (!swwChanged_ && SWW1->Checked && !CheckWind()) SWW1->Checked = false;
}

// A policy set or removed while the program runs shows in the menu the next time it opens: while
// one holds, "Show Warnings" shows its state, greyed; once it has gone, SetMenu's state again.
void TForm1::PopupMenu1Popup(TObject*) {
  const bool held = options_store::PolicyShowsWarnings().has_value();
  if (held || !Warn1->Enabled) Warn1->Checked = !CheckWarn();
  Warn1->Enabled = !held;
}

// Without elevation under User Account Control the Run key cannot be opened, and Windows does not
// virtualize it, so the tick would claim what the registry does not hold: the box says so. Not
// where the registry agrees anyway, and not while the session ends, where it would only hold up
// the end. Before FormCreate has read the options (its window could not be made, or the session
// ends during start-up's error box), the marks are the layout's and nothing is written. SetMenu
// is the user's: no save touches it while a policy holds, nor while the item still shows one.
void TForm1::SaveChanges() {
  if (!optionsRead_) return;
  std::optional<bool> showWarnings;
  if (Warn1->Enabled && !options_store::PolicyShowsWarnings()) showWarnings = Warn1->Checked;
  if (options_store::Save(showWarnings, SWW1->Checked) || Application->EndingSession()) return;
  if (CheckWind() == SWW1->Checked) return;
  Application->ShowMessage(
      "Start With Windows could not be changed. Run Dusktray as administrator to change it.",
      MB_ICONINFORMATION | MB_OK);
}
