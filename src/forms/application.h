// The application object: its hidden window, the message loop, the forms it owns and the end of
// the program.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "forms/window.h"
#include "os/os.h"

namespace forms {

class TForm;

// Answers a help request before the help system sees it. `CallHelp` starts true; leaving it true
// passes the request on to WinHelp, whose result is then HelpCommand's.
using THelpEvent = std::function<bool(std::uint32_t Command, std::uintptr_t Data, bool& CallHelp)>;

class TApplication : public TComponent, public TWindowHost {
 public:
  explicit TApplication(platform::Platform& os);
  ~TApplication() override;

  platform::Hwnd Handle() const { return WindowHandle(); }

  void SetTitle(const std::string& title);
  std::string HelpFile;
  THelpEvent OnHelp;
  bool ShowMainForm = true;
  TForm* MainForm() const { return mainForm_; }

  // Creates a form owned by the application; the first one created becomes the main form. Once
  // the form has been destroyed, `reference` is null.
  template <class T>
  void CreateForm(T*& reference) {
    try {
      reference = new T(this);
    } catch (const std::exception& error) {
      Abandon(error);
    }
    Adopt(reference, [&reference] { reference = nullptr; });
  }
  // The forms that have been created and not yet destroyed, in the order of creation.
  const std::vector<TForm*>& Forms() const { return forms_; }

  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // The message loop runs, so start-up has created every form, and the end of the program has not
  // begun. Only then may a command start: before, the forms it needs may not be there yet; after,
  // they are going.
  bool Running() const { return running_ && !terminated_ && !destroying_; }
  // The end came with the session's (Windows logs off or shuts down), not by the program's own
  // Exit.
  bool EndingSession() const { return endingSession_; }
  // True, and the request kept, while start-up is under way: a close request for the main form
  // (another program's WM_CLOSE) is carried out once the loop runs, so that its close query never
  // frees what start-up is about to use.
  bool PostponeClose();
  void HandleMessage();    // handles one message, waiting for it when none is pending
  void ProcessMessages();  // handles every pending message, then returns
  bool HelpCommand(std::uint32_t command, std::uintptr_t data);
  // A message box captioned with the title; `type` gives its icon and buttons. While a modal form
  // is up, the box is shown over it.
  void ShowMessage(const std::string& text, std::uint32_t type = platform::win::MB_OK);
  void HandleException(const std::exception& error);
  void DestroyForms();  // the last created first

  // Remembers the form activated last; it stays so while the program is in the background.
  void SetActiveForm(TForm* form) { activeForm_ = form; }

 protected:
  std::intptr_t Dispatch(std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;

 private:
  void Adopt(TForm* form, std::function<void()> forget);
  // A form whose layout cannot be read would be missing for the whole run: the error is shown and
  // the program ends, as at the session's end but with exit code 1.
  void Abandon(const std::exception& error);  // never returns
  bool ProcessMessage();
  bool DialogKey(const platform::Msg& msg);
  // The innermost modal display on screen, or null.
  TForm* ModalForm() const;
  void Box(const std::string& text, std::uint32_t type);

  std::string title_;
  TForm* mainForm_ = nullptr;
  std::vector<TForm*> forms_;
  std::vector<std::function<void()>> forgetForms_;  // beside forms_: empties each reference
  TForm* activeForm_ = nullptr;
  bool running_ = false;
  bool terminated_ = false;
  bool destroying_ = false;
  bool endingSession_ = false;
  bool closePostponed_ = false;
};

// The one application object of the program.
extern TApplication* Application;

// The end of the program: the forms are destroyed, the last created first, then the application
// object itself.
void EndProgram();

}  // namespace forms
