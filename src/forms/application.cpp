#include "forms/application.h"

#include <cctype>

#include "forms/exception.h"
#include "forms/form.h"
#include "forms/graphics.h"

namespace forms {

using namespace platform::win;

TApplication* Application = nullptr;

namespace {

// The program file's name without folder and extension.
std::string ProgramName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("\\/:") + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace

TApplication::TApplication(platform::Platform& os) : TComponent(nullptr) {
  os::Use(os);
  Application = this;
  title_ = ProgramName(os::ModuleFileName());
  int x = os::OS().GetSystemMetrics(SM_CXSCREEN) / 2;
  int y = os::OS().GetSystemMetrics(SM_CYSCREEN) / 2;
  try {
    CreateHandle({.className = "TApplication",
                  .title = title_,
                  .style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                  .x = x,
                  .y = y});
  } catch (const Exception&) {
    // Without its window the program can neither show an error box nor hear from Windows. Nothing
    // has been made yet, so it ends at once.
    os::OS().ExitProcess(1);
  }
}

TApplication::~TApplication() {
  // Whatever it still owns goes while the form library can still reach the platform.
  DestroyComponents();
  // Tells the help system that this program no longer needs the help file.
  os::OS().WinHelpA(Handle(), HelpFile, HELP_QUIT, 0);
  DestroyHandle();
  Application = nullptr;
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  os::OS().SetWindowTextA(Handle(), title_);
}

void TApplication::Adopt(TForm* form, std::function<void()> forget) {
  if (!mainForm_) mainForm_ = form;
  forms_.push_back(form);
  forgetForms_.push_back(std::move(forget));
  form->AfterConstruction();
}

void TApplication::Abandon(const std::exception& error) {
  HandleException(error);
  EndProgram();
  os::OS().ExitProcess(1);
}

void TApplication::DestroyForms() {
  destroying_ = true;
  while (!forms_.empty()) {
    TForm* form = forms_.back();
    std::function<void()> forget = std::move(forgetForms_.back());
    forms_.pop_back();
    forgetForms_.pop_back();
    if (form == mainForm_) mainForm_ = nullptr;
    if (form == activeForm_) activeForm_ = nullptr;
    form->BeforeDestruction();
    delete form;
    forget();
  }
}

void TApplication::Run() {
  // Alt+Tab and the taskbar take the large icon, a caption the small one: each its own frame. The
  // window is hidden until now, so they wait until the forms, and the notification icon that the
  // user waits for, are in place: under Wine each one costs the X server's round trips.
  os::OS().SendMessageA(Handle(), WM_SETICON, ICON_BIG,
                        static_cast<std::intptr_t>(LoadMainIcon(TIconSize::Large)));
  os::OS().SendMessageA(Handle(), WM_SETICON, ICON_SMALL,
                        static_cast<std::intptr_t>(LoadMainIcon(TIconSize::Small)));
  running_ = true;
  if (ShowMainForm && mainForm_) mainForm_->Show();
  if (closePostponed_ && mainForm_) mainForm_->Close();
  while (!terminated_) HandleMessage();
}

bool TApplication::PostponeClose() {
  if (running_) return false;
  closePostponed_ = true;
  return true;
}

void TApplication::Terminate() { os::OS().PostQuitMessage(0); }

bool TApplication::ProcessMessage() {
  platform::Msg msg;
  if (!os::OS().PeekMessageA(msg, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
  } else if (!(msg.message == WM_KEYDOWN && DialogKey(msg))) {
    os::OS().TranslateMessage(msg);
    os::OS().DispatchMessageA(msg);
  }
  return true;
}

// The keys that move through a form and press its buttons are the form library's, before the
// focused control sees them. What they start runs outside any window's message, so its errors
// are caught here.
bool TApplication::DialogKey(const platform::Msg& msg) {
  try {
    for (TForm* form : std::vector(forms_)) {
      if (form->DialogKey(msg.hwnd, msg.wParam)) return true;
    }
  } catch (const std::exception& error) {
    HandleException(error);
    return true;
  }
  return false;
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) os::OS().WaitMessage();
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

bool TApplication::HelpCommand(std::uint32_t command, std::uintptr_t data) {
  bool callHelp = true;
  bool handled = OnHelp && OnHelp(command, data, callHelp);
  if (!callHelp) return handled;
  platform::Hwnd owner = mainForm_ ? mainForm_->Handle() : Handle();
  return os::OS().WinHelpA(owner, HelpFile, command, data);
}

void TApplication::ShowMessage(const std::string& text, std::uint32_t type) { Box(text, type); }

void TApplication::HandleException(const std::exception& error) {
  std::string text = error.what();
  if (!text.empty() && std::isalnum(static_cast<unsigned char>(text.back()))) text += '.';
  Box(text, MB_OK | MB_ICONSTOP);
}

// Each modal display disables the one that was running before it.
TForm* TApplication::ModalForm() const {
  for (TForm* form : forms_) {
    if (form->Modal() && form->Enabled() && form->Visible()) return form;
  }
  return nullptr;
}

// A box of the hidden application window would open behind a topmost modal form (the
// confirmation screen), unseen, and take its keys. Owned by the form, it is above it, the form
// takes no input meanwhile, and Windows gives the form the keys back when the box closes. Should
// Windows refuse that owner, the box still comes up above everything and in the foreground, and
// the form is given the foreground back afterwards.
void TApplication::Box(const std::string& text, std::uint32_t type) {
  TForm* modal = ModalForm();
  if (!modal) {
    os::OS().MessageBoxA(Handle(), text, title_, type);
    return;
  }
  platform::Hwnd form = modal->Handle();
  if (os::OS().MessageBoxA(form, text, title_, type) != 0) return;  // 0: the box could not be shown
  os::OS().MessageBoxA(Handle(), text, title_, type | MB_TOPMOST | MB_SETFOREGROUND);
  os::OS().SetForegroundWindow(form);
}

std::intptr_t TApplication::Dispatch(std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam) {
  switch (message) {
    case WM_CLOSE:
      if (mainForm_) mainForm_->Close();
      return 0;
    case WM_HELP:
      // F1 in the tray menu, whose owner this window is. No menu item carries a help context of
      // its own, so once one of the forms has been active, the help file opens at context 0.
      if (activeForm_) HelpCommand(HELP_CONTEXT, 0);
      return 1;
    case WM_ENDSESSION:
      if (wParam) {
        // The session is ending: whatever runs underneath never resumes. When the end is already
        // under way (its error box is up), it is not run again over the forms it is destroying.
        endingSession_ = true;
        if (!destroying_) EndProgram();
        os::OS().ExitProcess(0);
      }
      return 0;
    default:
      return Default(message, wParam, lParam);
  }
}

void EndProgram() {
  Application->DestroyForms();
  delete Application;
}

}  // namespace forms
