// The hidden main form: it carries the tray icon, its command menu and the hot keys, and every
// command of the program is one of its handlers.
#pragma once

#include "forms/form.h"
#include "forms/menu.h"
#include "forms/syshotkey.h"
#include "forms/trayicon.h"

struct SessionRequest;

class TForm1 : public forms::TForm {
  using TMenuItem = forms::TMenuItem;
  using TObject = forms::TObject;

 public:
  explicit TForm1(forms::TComponent* AOwner);

  forms::TTrayIcon* TrayIcon1;
  forms::TPopupMenu* PopupMenu1;
  TMenuItem* Exit1;
  TMenuItem* About1;
  TMenuItem* N1;
  TMenuItem* Standby1;
  TMenuItem* N2;
  TMenuItem* Settings1;
  TMenuItem* N3;
  TMenuItem* LogOff;
  TMenuItem* Reboot1;
  TMenuItem* Shutdown2;
  forms::TSysHotKey* SysHotKey1;
  TMenuItem* Help1;
  TMenuItem* Restart;
  TMenuItem* MSDOS1;
  TMenuItem* Options1;
  TMenuItem* Warn1;
  TMenuItem* SWW1;
  TMenuItem* N4;
  TMenuItem* N5;

  // Lifetime and the options (main_form.cpp).
  void FormCreate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);
  void SaveChanges();
  bool CheckWarn();
  bool CheckWind();
  void PopupMenu1Popup(TObject* Sender);

  // The commands (commands.cpp), in the order of their table: the handlers its rows name, the
  // taskbar step of the session-ending ones, the help handler Help hands on to, and the hot keys'
  // dispatch.
  void TrayIcon1Click(TObject* Sender);
  void Settings1Click(TObject* Sender);
  void Standby1Click(TObject* Sender);
  void LogOffClick(TObject* Sender);
  void RestartClick(TObject* Sender);
  void Reboot1Click(TObject* Sender);
  void Shutdown2Click(TObject* Sender);
  void TaskHide();
  void MSDOS1Click(TObject* Sender);
  void Warn1Click(TObject* Sender);
  void SWW1Click(TObject* Sender);
  void About1Click(TObject* Sender);
  void Help1Click(TObject* Sender);
  // The application's help handler: Help and F1 in the menu both come here.
  bool ApplicationHelp(std::uint32_t Command, std::uintptr_t Data, bool& CallHelp);
  void Exit1Click(TObject* Sender);
  void SysHotKey1HotKey(TObject* Sender, int Index);

 private:
  // The command table (commands.cpp) makes the menu and the hot keys.
  void BuildPopupMenu();
  void RegisterHotKeys();
  void SessionCommand(const SessionRequest& request);

  void KeepRemovedValuesRemoved();

  // FormCreate has read the options into the check marks. Until then the marks are the layout's,
  // which nobody chose: nothing is saved from them.
  bool optionsRead_ = false;
  // The user changed the option in this run.
  bool warnChanged_ = false;
  bool swwChanged_ = false;
};

extern TForm1* Form1;
