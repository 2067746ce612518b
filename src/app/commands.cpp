// Every command of the program: the one table that makes the tray menu and the hot keys, and every
// handler the table names, in the table's order, each with the steps it hands on to.
#include <string>

#include "about/about.h"
#include "app/main_form.h"
#include "confirm/confirm_screen.h"
#include "forms/application.h"
#include "os/windows_version.h"
#include "system/paths.h"
#include "system/session.h"

using namespace platform::win;
using forms::Application;
using forms::TMenuItem;
using forms::TObject;

namespace {

// A hot key: Alt with a digit of the main keyboard, and the id that Windows and the hot-key
// component know it by.
struct HotKey {
  int id = -1;  // {}: the command has none
  char digit = 0;
};

// One row a command. The menu shows the rows that have a menu item, top to bottom; a caption of
// "-" is a separator line, and the parenthesised key names in captions are plain text. A row's hot
// key runs the row's handler with the row's menu item as Sender (the screen saver's, which has no
// item, with the icon).
struct Command {
  TMenuItem* TForm1::*item;  // null: the command has no menu item
  const char* caption;
  void (TForm1::*handler)(TObject* Sender);
  TMenuItem* TForm1::*parent;  // the item that opens the sub-menu it is in; null: the menu itself
  HotKey hotKey;
};

constexpr Command kCommands[] = {
    // The screen saver, also the icon's left click.
    {nullptr, nullptr, &TForm1::TrayIcon1Click, nullptr, {0, '1'}},
    {&TForm1::Settings1, "Display Settings", &TForm1::Settings1Click, nullptr, {}},
    {&TForm1::N3, "-", nullptr, nullptr, {}},
    {&TForm1::Standby1, "Standby   (Alt+2)", &TForm1::Standby1Click, nullptr, {1, '2'}},
    {&TForm1::LogOff, "LogOff   (Alt+3)", &TForm1::LogOffClick, nullptr, {2, '3'}},
    {&TForm1::Restart, "Restart Windows  (Alt+4)", &TForm1::RestartClick, nullptr, {3, '4'}},
    {&TForm1::Reboot1, "Reboot   (Alt+5)", &TForm1::Reboot1Click, nullptr, {4, '5'}},
    {&TForm1::Shutdown2, "ShutDown  (Alt+6)", &TForm1::Shutdown2Click, nullptr, {5, '6'}},
    {&TForm1::N5, "-", nullptr, nullptr, {}},
    {&TForm1::MSDOS1, "MS-DOS Prompt  (Alt+7)", &TForm1::MSDOS1Click, nullptr, {6, '7'}},
    {&TForm1::N2, "-", nullptr, nullptr, {}},
    {&TForm1::Options1, "Options", nullptr, nullptr, {}},
    {&TForm1::Warn1, "Show Warnings", &TForm1::Warn1Click, &TForm1::Options1, {}},
    {&TForm1::SWW1, "Start With Windows", &TForm1::SWW1Click, &TForm1::Options1, {}},
    {&TForm1::N4, "-", nullptr, nullptr, {}},
    {&TForm1::About1, "About", &TForm1::About1Click, nullptr, {}},
    {&TForm1::Help1, "Help", &TForm1::Help1Click, nullptr, {}},
    {&TForm1::N1, "-", nullptr, nullptr, {}},
    {&TForm1::Exit1, "Exit", &TForm1::Exit1Click, nullptr, {}},
};

// The row whose hot key has the id, or null.
constexpr const Command* HotKeyCommand(int id) {
  if (id < 0) return nullptr;
  for (const Command& command : kCommands) {
    if (command.hotKey.id == id) return &command;
  }
  return nullptr;
}

constexpr int HotKeyCount() {
  int count = 0;
  for (const Command& command : kCommands) count += command.hotKey.id >= 0;
  return count;
}

// The component numbers its combinations in the order they are added, which RegisterHotKeys
// follows: the table's ids have to be 0, 1, 2, ... with none twice.
constexpr bool IdsCountFromZero() {
  for (int id = 0; id < HotKeyCount(); ++id) {
    if (!HotKeyCommand(id)) return false;
  }
  return true;
}
static_assert(IdsCountFromZero(), "hot-key ids are 0, 1, 2, ..., each once");

}  // namespace

void TForm1::BuildPopupMenu() {
  PopupMenu1 = new forms::TPopupMenu(this);
  for (const Command& command : kCommands) {
    if (!command.item) continue;
    forms::TNotifyEvent onClick;
    if (command.handler) {
      onClick = [this, handler = command.handler](TObject* Sender) { (this->*handler)(Sender); };
    }
    TMenuItem* item = new TMenuItem(this, command.caption, std::move(onClick));
    this->*command.item = item;
    if (command.parent) {
      (this->*command.parent)->Add(item);
    } else {
      PopupMenu1->Add(item);
    }
  }
}

void TForm1::RegisterHotKeys() {
  for (int id = 0; id < HotKeyCount(); ++id) {
    const char digit = HotKeyCommand(id)->hotKey.digit;
    SysHotKey1->Add(static_cast<forms::THKeys>(forms::hk0 + (digit - '0')), forms::hkAlt);
  }
}

// The same handler as the menu's, with the menu item (the icon for the screen saver) as Sender.
void TForm1::SysHotKey1HotKey(TObject*, int Index) {
  const Command* command = HotKeyCommand(Index);
  if (!command) return;
  TObject* sender = command->item ? static_cast<TObject*>(this->*command->item) : TrayIcon1;
  (this->*command->handler)(sender);
}

void TForm1::TrayIcon1Click(TObject*) {
  platform::Platform& os = os::OS();
  os.Sleep(500);
  os.PostMessageA(os.GetDesktopWindow(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
}

// Without the system folder nothing runs, as when the control panel is missing.
void TForm1::Settings1Click(TObject*) { RunSystemProgram("CONTROL.EXE", " DESK.CPL"); }

// A machine that Windows says has no sleep state is not asked to suspend: the answer would be a
// hibernation or nothing at all.
void TForm1::Standby1Click(TObject*) {
  constexpr const char* kRefused = "Standby not Enabled on this System";
  if (os::MissesStandby()) {
    Application->ShowMessage(kRefused);
    return;
  }
  Application->ProcessMessages();
  os::OS().Sleep(100);
  if (!Suspend()) Application->ShowMessage(kRefused);
}

// The four session-ending commands go through the warnings gate and, with warnings on, the
// confirmation screen, whose OK makes the request.
void TForm1::SessionCommand(const SessionRequest& request) {
  if (CheckWarn()) {
    EndSession(request);
    return;
  }
  Form3->SetTitle(std::string(request.title));
  // A command that arrives while the screen is up (by hot key or from the menu) only replaces
  // the title: OK acts on the last one, and the command already waiting does the taskbar step.
  if (Form3->Visible()) return;
  Form3->ShowModal();
  TaskHide();
}

void TForm1::LogOffClick(TObject*) { SessionCommand(kLoggingOff); }

void TForm1::RestartClick(TObject*) { SessionCommand(kRestarting); }

void TForm1::Reboot1Click(TObject*) { SessionCommand(kRebooting); }

void TForm1::Shutdown2Click(TObject*) { SessionCommand(kShuttingDown); }

void TForm1::TaskHide() {
  platform::Platform& os = os::OS();
  os.ShowWindow(os.FindWindowA("Shell_TrayWnd", nullptr), SW_MINIMIZE);
}

void TForm1::MSDOS1Click(TObject*) {
  // On 64-bit Windows the system's own command interpreter: ComSpec's path would give this 32-bit
  // program the 32-bit one, without the system's 64-bit programs.
  if (UnderWow64()) {
    RunNativeSystemProgram("cmd.exe", "");
    return;
  }
  platform::Platform& os = os::OS();
  // Every other Windows, and one whose command.com has gone: the interpreter the system names.
  if (os::PromptIsCommandCom()) {
    std::string prompt = SystemFile("command.com");
    if (IsFile(prompt)) {
      os.WinExec(ProgramWord(prompt), SW_SHOWNORMAL);
      return;
    }
  }
  std::string comspec = os.GetEnvironmentVariableA("ComSpec");
  if (comspec.empty()) return;
  os.WinExec(QuotedProgramLine(comspec), SW_SHOWNORMAL);
}

void TForm1::Warn1Click(TObject*) {
  Warn1->Checked = !Warn1->Checked;
  warnChanged_ = true;
  SaveChanges();
}

void TForm1::SWW1Click(TObject*) {
  SWW1->Checked = !SWW1->Checked;
  swwChanged_ = true;
  SaveChanges();
}

void TForm1::About1Click(TObject*) { AboutBox->Show(); }

// The path is built afresh each time, so a program file that has moved finds its help file.
void TForm1::Help1Click(TObject*) {
  Application->HelpFile = HelpFilePath();
  Application->HelpCommand(HELP_CONTENTS, 0);
}

// Where WinHelp is a stub, the help opens as the page beside the program, in the user's browser.
// Where that fails, or where WinHelp works, the request goes on to WinHelp.
bool TForm1::ApplicationHelp(std::uint32_t, std::uintptr_t, bool& CallHelp) {
  platform::Platform& os = os::OS();
  if (!os::WinHelpIsStub()) return false;
  std::string page = HelpPagePath();
  if (os.ShellExecuteA(Handle(), "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL) <= 32) {
    return false;
  }
  CallHelp = false;
  return true;
}

void TForm1::Exit1Click(TObject*) { Application->Terminate(); }
