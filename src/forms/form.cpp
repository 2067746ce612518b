#include "forms/form.h"

#include <exception>

#include "forms/application.h"
#include "forms/exception.h"

namespace forms {

using namespace platform::win;

namespace {

// An error raised by a creation or destruction handler is reported and the form goes on.
void Guarded(const TNotifyEvent& event, TObject* sender) {
  if (!event) return;
  try {
    event(sender);
  } catch (const std::exception& error) {
    Application->HandleException(error);
  }
}

}  // namespace

TForm::TForm(TComponent* AOwner, std::string className)
    : TComponent(AOwner), className_(std::move(className)) {}

TForm::~TForm() { DestroyHandle(); }

void TForm::AfterConstruction() {
  LoadedAll();
  Guarded(OnCreate, this);
}

void TForm::BeforeDestruction() {
  if (visible_) Hide();
  Guarded(OnDestroy, this);
}

platform::Hwnd TForm::Handle() {
  if (!HandleAllocated()) {
    std::uint32_t exStyle = FormStyle == TFormStyle::fsStayOnTop ? WS_EX_TOPMOST : 0;
    std::uint32_t style = WS_POPUP | WS_CLIPSIBLINGS;
    if (BorderStyle == TBorderStyle::bsDialog) style |= WS_CAPTION | WS_SYSMENU;
    // Owned by the application window, so the form has no taskbar button of its own.
    CreateHandle({.exStyle = exStyle,
                  .className = className_,
                  .title = Caption,
                  .style = style,
                  .x = Left,
                  .y = Top,
                  .width = Width,
                  .height = Height,
                  .parent = Application->Handle()});
  }
  return WindowHandle();
}

void TForm::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Application->OS().ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE);
}

void TForm::Show() {
  if (!visible_ && OnShow) OnShow(this);
  SetVisible(true);
  Application->OS().SetForegroundWindow(Handle());
}

void TForm::Hide() { SetVisible(false); }

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::Close() {
  if (modal_) {
    ModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  if (Application->MainForm() == this) {
    Application->Terminate();
  } else {
    Hide();
  }
}

int TForm::ShowModal() {
  if (visible_ || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  modal_ = true;
  ModalResult = mrNone;
  Show();
  while (ModalResult == mrNone) {
    Application->HandleMessage();
    if (Application->Terminated()) {
      ModalResult = mrCancel;
    } else if (ModalResult != mrNone && !CloseQuery()) {
      ModalResult = mrNone;
    }
  }
  Hide();
  modal_ = false;
  return ModalResult;
}

std::intptr_t TForm::Dispatch(std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
  switch (message) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_QUERYENDSESSION:
      return CloseQuery() ? 1 : 0;
    default:
      return Default(message, wParam, lParam);
  }
}

}  // namespace forms
