// The commands that act on the machine, open one of its tools or open the help.
#include "app/session.h"
#include "app/unit1.h"
#include "confirm/disable.h"
#include "forms/application.h"

using namespace platform::win;
using forms::Application;

// The four session-ending commands go through the warnings gate and, with warnings on, the
// confirmation screen, whose OK makes the request.
void TForm1::SessionCommand(std::string_view title, std::uint32_t exitFlags) {
  if (CheckWarn()) {
    EndSession(exitFlags);
    return;
  }
  Form3->Label2->SetCaption(std::string(title));
  // A command that arrives while the screen is up (by hot key or from the menu) only replaces
  // the title: OK acts on the last one, and the command already waiting does the taskbar step.
  if (Form3->Visible()) return;
  Form3->ShowModal();
  TaskHide();
}

void TForm1::LogOffClick(TObject*) { SessionCommand(kLoggingOff, EWX_LOGOFF); }

// A log-off, like LogOff: only the menu item, the hot key and the title differ.
void TForm1::RestartClick(TObject*) { SessionCommand(kRestarting, EWX_LOGOFF); }

void TForm1::Reboot1Click(TObject*) { SessionCommand(kRebooting, EWX_REBOOT); }

void TForm1::Shutdown2Click(TObject*) { SessionCommand(kShuttingDown, EWX_SHUTDOWN); }

void TForm1::TaskHide() {
  platform::Platform& os = Application->OS();
  os.ShowWindow(os.FindWindowA("Shell_TrayWnd", nullptr), SW_MINIMIZE);
}

void TForm1::Standby1Click(TObject*) {
  Application->ProcessMessages();
  Application->OS().Sleep(100);
  if (!Suspend()) Application->ShowMessage("Standby not Enabled on this System");
}

void TForm1::Settings1Click(TObject*) {
  Application->OS().WinExec("CONTROL.EXE DESK.CPL", SW_SHOWNORMAL);
}

void TForm1::MSDOS1Click(TObject*) {
  platform::Platform& os = Application->OS();
  // 64-bit Windows has no Command.com: fall back on the command interpreter the system names.
  if (os.WinExec("Command.com", SW_SHOWNORMAL) > 31) return;
  std::string comspec = os.GetEnvironmentVariableA("ComSpec");
  if (!comspec.empty()) os.WinExec(Quoted(comspec), SW_SHOWNORMAL);
}

// The path is built afresh each time, so a program file that has moved finds its help file.
void TForm1::Help1Click(TObject*) {
  Application->HelpFile = HelpFilePath();
  Application->HelpCommand(HELP_CONTENTS, 0);
}
