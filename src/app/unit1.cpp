#include "app/unit1.h"

#include "about/about.h"
#include "forms/application.h"

using namespace platform::win;
using forms::Application;

TForm1* Form1 = nullptr;

namespace {

// The command menu, top to bottom; a caption of "-" is a separator line. The parenthesised key
// names are plain text: the hot keys are registered separately.
struct MenuLayout {
  TMenuItem* TForm1::*item;
  const char* caption;
  void (TForm1::*onClick)(TObject*);
  TMenuItem* TForm1::*parent;  // null for the menu itself
};

constexpr MenuLayout kPopupMenu1[] = {
    {&TForm1::Settings1, "Display Settings", &TForm1::Settings1Click, nullptr},
    {&TForm1::N3, "-", nullptr, nullptr},
    {&TForm1::Standby1, "Standby   (Alt+2)", &TForm1::Standby1Click, nullptr},
    {&TForm1::LogOff, "LogOff   (Alt+3)", &TForm1::LogOffClick, nullptr},
    {&TForm1::Restart, "Restart Windows  (Alt+4)", &TForm1::RestartClick, nullptr},
    {&TForm1::Reboot1, "Reboot   (Alt+5)", &TForm1::Reboot1Click, nullptr},
    {&TForm1::Shutdown2, "ShutDown  (Alt+6)", &TForm1::Shutdown2Click, nullptr},
    {&TForm1::N5, "-", nullptr, nullptr},
    {&TForm1::MSDOS1, "MS-DOS Prompt  (Alt+7)", &TForm1::MSDOS1Click, nullptr},
    {&TForm1::N2, "-", nullptr, nullptr},
    {&TForm1::Options1, "Options", nullptr, nullptr},
    {&TForm1::Warn1, "Show Warnings", &TForm1::Warn1Click, &TForm1::Options1},
    {&TForm1::SWW1, "Start With Windows", &TForm1::SWW1Click, &TForm1::Options1},
    {&TForm1::N4, "-", nullptr, nullptr},
    {&TForm1::About1, "About", &TForm1::About1Click, nullptr},
    {&TForm1::Help1, "Help", &TForm1::Help1Click, nullptr},
    {&TForm1::N1, "-", nullptr, nullptr},
    {&TForm1::Exit1, "Exit", &TForm1::Exit1Click, nullptr},
};

}  // namespace

TForm1::TForm1(forms::TComponent* AOwner) : TForm(AOwner, "TForm1") {
  Caption = "Form1";
  BorderStyle = forms::bsNone;
  FormStyle = forms::fsStayOnTop;
  SetBounds(194, 180, 107, 71);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };

  PopupMenu1 = new forms::TPopupMenu(this);
  for (const MenuLayout& entry : kPopupMenu1) {
    forms::TNotifyEvent onClick;
    if (entry.onClick) onClick = [this, handler = entry.onClick](TObject* s) { (this->*handler)(s); };
    TMenuItem* item = new TMenuItem(this, entry.caption, std::move(onClick));
    this->*entry.item = item;
    if (entry.parent) {
      (this->*entry.parent)->Add(item);
    } else {
      PopupMenu1->Add(item);
    }
  }
  // Stored ticked; FormCreate replaces both from the registry before the menu can open.
  Warn1->Checked = true;
  SWW1->Checked = true;

  TrayIcon1 = new forms::TTrayIcon(this);
  TrayIcon1->Icon = Application->OS().LoadIconA("MAINICON");
  TrayIcon1->ToolTip = "Dusktray";
  TrayIcon1->OnClick = [this](TObject* Sender) { TrayIcon1Click(Sender); };
  TrayIcon1->PopupMenu = PopupMenu1;
  TrayIcon1->SetActive(true);

  SysHotKey1 = new forms::TSysHotKey(this);
  SysHotKey1->SetActive(true);
  SysHotKey1->OnHotKey = [this](TObject* Sender, int Index) { SysHotKey1HotKey(Sender, Index); };
}

void TForm1::FormCreate(TObject*) {
  SetLeft(-5000);
  Application->OS().ShowWindowAsync(Handle(), SW_HIDE);
  Warn1->Checked = !CheckWarn();
  SWW1->Checked = CheckWind();
  for (forms::THKeys key :
       {forms::hk1, forms::hk2, forms::hk3, forms::hk4, forms::hk5, forms::hk6, forms::hk7}) {
    SysHotKey1->Add(key, forms::hkAlt);
  }
}

void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
  CanClose = true;
  // Once released, the hot keys stay gone for the rest of the run.
  if (SysHotKey1) forms::FreeAndNil(SysHotKey1);
}

void TForm1::FormDestroy(TObject*) {
  SaveChanges();
  forms::FreeAndNil(TrayIcon1);
}

void TForm1::Exit1Click(TObject*) { Application->Terminate(); }

void TForm1::TrayIcon1Click(TObject*) {
  platform::Platform& os = Application->OS();
  os.Sleep(500);
  os.PostMessageA(os.GetDesktopWindow(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
}

void TForm1::About1Click(TObject*) { AboutBox->Show(); }

std::string Quoted(const std::string& path) {
  std::string quoted = "\"";
  quoted.append(path).push_back('"');
  return quoted;
}

std::string HelpFilePath() {
  std::string programFile = Application->OS().GetModuleFileNameA(261);
  return programFile.substr(0, programFile.find_last_of("\\:") + 1) + "Dkthelp.hlp";
}
