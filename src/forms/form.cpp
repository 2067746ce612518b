#include "forms/form.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#include "forms/application.h"
#include "forms/exception.h"
#include "forms/std_controls.h"

namespace forms {

using namespace platform::win;

namespace {

// An error raised while a form is made or destroyed is reported, and the form goes on.
template <class Step>
void RunReportingErrors(const Step& step) {
  try {
    step();
  } catch (const std::exception& error) {
    Application->HandleException(error);
  }
}

// Windows paints a child window again only when the child itself is invalidated.
void InvalidateAll(TWinControl& control) {
  control.Invalidate();
  for (TControl* child : control.Controls()) {
    if (auto* windowed = dynamic_cast<TWinControl*>(child)) InvalidateAll(*windowed);
  }
}

}  // namespace

int Screen::Width() { return os::OS().GetSystemMetrics(SM_CXSCREEN); }

int Screen::Height() { return os::OS().GetSystemMetrics(SM_CYSCREEN); }

int Screen::MonitorCount() { return os::OS().GetSystemMetrics(SM_CMONITORS); }

TRect Screen::DesktopRect() {
  platform::Platform& os = os::OS();
  const int width = os.GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = os.GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (width <= 0 || height <= 0) return {0, 0, Width(), Height()};
  const int left = os.GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = os.GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + width, top + height};
}

int Screen::PixelsPerInch() {
  TScreenCanvas screen;
  return os::OS().GetDeviceCaps(screen.Handle(), LOGPIXELSY);
}

TForm::TForm(TComponent* AOwner, std::string className)
    : TWinControl(AOwner, nullptr, {}, alNone, 0, false), className_(std::move(className)) {
  SetFont({});
}

TForm::~TForm() { DestroyWnd(); }

// Each step goes on after an error of the one before: the form is used as it is then.
void TForm::AfterConstruction() {
  design_ = Design{PixelsPerInch, TextHeight, Font().Height, ClientWidth(), ClientHeight()};
  RunReportingErrors([this] { ScaleTo(Screen::PixelsPerInch()); });
  RunReportingErrors([this] { LoadedAll(); });
  RunReportingErrors([this] {
    if (OnCreate) OnCreate(this);
  });
}

void TForm::BeforeDestruction() {
  if (visible_) Hide();
  RunReportingErrors([this] {
    if (OnDestroy) OnDestroy(this);
  });
}

void TForm::ScaleTo(int pixelsPerInch, std::optional<platform::Point> at) {
  if (pixelsPerInch == PixelsPerInch || !design_) return;
  const DesignedFont designed = FontAt(pixelsPerInch);
  SetFont(designed.font);  // once the text is measured: a failure leaves the form as it was
  // The frame of a window not made yet is the one of its density.
  PixelsPerInch = pixelsPerInch;
  TextHeight = designed.textHeight;
  const TScale scale{pixelsPerInch, designed.textHeight, design_->TextHeight};
  for (TControl* control : Controls()) control->ChangeScale(scale);
  const platform::Size size = WindowSize(designed.textHeight, Frame());
  const platform::Point corner = at.value_or(platform::Point{Left(), Top()});
  SetBounds(corner.x, corner.y, size.cx, size.cy);
  if (HandleAllocated()) InvalidateAll(*this);
}

// At the designed density the text height is the designed one, unmeasured, so the layout is
// exactly the design there.
TForm::DesignedFont TForm::FontAt(int pixelsPerInch) const {
  const Design& design = *design_;
  TFont font = Font();
  font.Height = MulDiv(design.FontHeight, pixelsPerInch, design.PixelsPerInch);
  const int textHeight = pixelsPerInch == design.PixelsPerInch
                             ? design.TextHeight
                             : TextRect(font, "0", 0, {}).Height();
  return {font, textHeight};
}

platform::Size TForm::WindowSize(int textHeight, const TRect& frame) const {
  const Design& design = *design_;
  return {MulDiv(design.ClientWidth, textHeight, design.TextHeight) + frame.Width(),
          MulDiv(design.ClientHeight, textHeight, design.TextHeight) + frame.Height()};
}

platform::WindowParams TForm::CreateParams() {
  std::uint32_t style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  std::uint32_t exStyle = FormStyle == fsStayOnTop ? WS_EX_TOPMOST : 0u;
  // The modal frame leaves the close box alone in the title bar, without the system menu's icon.
  if (BorderStyle == bsDialog) {
    style |= WS_CAPTION | WS_SYSMENU;
    exStyle |= WS_EX_DLGMODALFRAME;
  }
  // Owned by the application window, so the form has no taskbar button of its own.
  return {.exStyle = exStyle,
          .className = className_,
          .title = Caption,
          .style = style,
          .parent = Application->Handle()};
}

// Every command sets the confirmation screen's title before showing it, mostly to the one it
// has: the window's text is sent to Windows only when it changes, a round trip to Wine's server
// and the window manager's title each time.
void TForm::SetCaption(const std::string& caption) {
  if (caption == Caption) return;
  Caption = caption;
  if (HandleAllocated()) os::OS().SetWindowTextA(WindowHandle(), Caption);
}

void TForm::CreateWnd() {
  TWinControl::CreateWnd();
  if (Icon != platform::Hicon{}) {
    os::OS().SendMessageA(WindowHandle(), WM_SETICON, ICON_BIG, static_cast<std::intptr_t>(Icon));
  }
}

// The frame Windows draws: at the window's own DPI once it is made, else at the form's density.
TRect TForm::Frame() {
  return FrameAt(HandleAllocated() ? os::OS().GetDpiForWindow(WindowHandle())
                                   : static_cast<std::uint32_t>(PixelsPerInch));
}

// Where Windows knows no DPI of a window, the system's.
TRect TForm::FrameAt(std::uint32_t dpi) {
  platform::Platform& os = os::OS();
  platform::WindowParams params = CreateParams();
  TRect frame{};
  if (dpi == 0 || !os.AdjustWindowRectExForDpi(frame, params.style, false, params.exStyle, dpi)) {
    frame = {};
    os.AdjustWindowRectEx(frame, params.style, false, params.exStyle);
  }
  return frame;
}

int TForm::ClientWidth() { return Width() - Frame().Width(); }

int TForm::ClientHeight() { return Height() - Frame().Height(); }

void TForm::SetClientSize(int width, int height) {
  TRect frame = Frame();
  SetBounds(Left(), Top(), width + frame.Width(), height + frame.Height());
}

void TForm::Paint(TCanvas& canvas) {
  if (Color == clNone) return;
  canvas.Brush.Color = Color;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect({0, 0, Width(), Height()});
}

// While another form's modal display runs, a form shown joins the forms it has disabled and is not
// activated; the modal form is brought to the foreground instead, since it alone takes input. (A
// tray menu has just made the hidden application window the foreground one.)
void TForm::Show() {
  platform::Platform& os = os::OS();
  TForm* modal = ModalDisplay();
  if (!visible_) {
    highContrast_ = HighContrast();
    ChooseColors(highContrast_);
    // Drawn at the scale of the monitor it comes up on from its first painting.
    const bool centre = !shown_ && Position != poDesigned;
    ScaleTo(DensityToShow(centre ? platform::Point{Screen::Width() / 2, Screen::Height() / 2}
                                 : platform::Point{Left() + Width() / 2, Top() + Height() / 2}));
    if (centre) {
      SetBounds((Screen::Width() - Width()) / 2, (Screen::Height() - Height()) / 2, Width(),
                Height());
    }
    // Made first, with every window of its controls, so that a window that cannot be made
    // leaves the form hidden as it was, and its OnShow finds every control there.
    platform::Hwnd handle = Handle();
    visible_ = true;
    shown_ = true;
    if (OnShow) OnShow(this);
    if (modal) {
      modal->Disable(this);
      os.ShowWindow(handle, SW_SHOWNA);
    } else {
      os.ShowWindow(handle, WindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
  }
  os.SetForegroundWindow(modal ? modal->Handle() : Handle());
}

int TForm::DensityToShow(platform::Point middle) {
  std::uint32_t dpi = 0;
  return os::OS().GetDpiForMonitor(middle, dpi) ? static_cast<int>(dpi) : PixelsPerInch;
}

// Each modal display disables the one that was running before it, so the innermost is the modal
// form that is still enabled.
TForm* TForm::ModalDisplay() const {
  for (TForm* form : Application->Forms()) {
    if (form != this && form->modal_ && form->enabled_) return form;
  }
  return nullptr;
}

void TForm::Disable(TForm* form) {
  if (!form->Enabled()) return;
  form->SetEnabled(false);
  disabled_.push_back(form);
}

void TForm::Hide() {
  if (!visible_) return;
  visible_ = false;
  os::OS().ShowWindow(Handle(), SW_HIDE);
}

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
  if (Application->MainForm() == this && Application->PostponeClose()) return;
  if (!CloseQuery()) return;
  if (Application->MainForm() == this) {
    Application->Terminate();
  } else {
    Hide();
  }
}

void TForm::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (HandleAllocated()) os::OS().EnableWindow(WindowHandle(), enabled);
}

int TForm::ShowModal() {
  if (visible_ || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  // The program's other forms take no input meanwhile, so that nothing reaches a dialog hidden
  // behind this one. The hidden windows of the icon and the hot keys are no forms: they stay live.
  for (TForm* form : Application->Forms()) {
    if (form != this && form->Visible()) Disable(form);
  }
  auto enableOthers = [this] {
    for (TForm* form : std::exchange(disabled_, {})) form->SetEnabled(true);
  };
  modal_ = true;
  ModalResult = mrNone;
  try {
    Show();
  } catch (const std::exception&) {
    // Not shown, so not modal either: the rest of the program is as it was.
    modal_ = false;
    enableOthers();
    throw;
  }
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
  enableOthers();
  return ModalResult;
}

void TForm::SetFocus() {
  if (!visible_) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  SetWindowFocus();
}

// The control is chosen before the call: focusing a window of an inactive form activates the form
// first, and the focus set while that activation is handled must not be overridden.
void TForm::SetWindowFocus() {
  if (!ActiveControl) {
    std::vector<TWinControl*> tabOrder = TabOrderList();
    if (!tabOrder.empty()) ActiveControl = tabOrder.front();
  }
  os::OS().SetFocus(ActiveControl ? ActiveControl->Handle() : Handle());
}

void TForm::FocusChanged(TButton* focused) {
  if (focused) ActiveControl = focused;
  for (TWinControl* control : TabOrderList()) {
    if (auto* button = dynamic_cast<TButton*>(control)) {
      button->ShowAsDefault(focused ? button == focused : button->Default());
    }
  }
}

platform::AccessibleObject TForm::AccessibleTree(std::vector<TControl*>& controls) {
  platform::AccessibleObject tree{.name = Caption,
                                  .role = ROLE_SYSTEM_DIALOG,
                                  .state = TakesClicks() ? 0u : STATE_SYSTEM_UNAVAILABLE,
                                  .location = {0, 0, ClientWidth(), ClientHeight()}};
  controls.push_back(this);
  AddAccessibleChildren({}, tree.children, controls);
  return tree;
}

std::intptr_t TForm::AccessibleAnswer(TControl& control, std::uintptr_t wParam) {
  std::vector<TControl*> controls;
  platform::AccessibleObject tree = AccessibleTree(controls);
  auto place = std::find(controls.begin(), controls.end(), &control);
  if (place == controls.end()) return 0;
  return os::OS().LresultFromObject(WindowHandle(), wParam, tree,
                                    static_cast<std::size_t>(place - controls.begin()));
}

bool TForm::DialogKey(platform::Hwnd target, std::uintptr_t key) {
  if (!visible_ || !HandleAllocated()) return false;
  TWinControl* focused = FindControl(target);
  if (!focused && target != Handle()) return false;
  std::vector<TWinControl*> tabOrder = TabOrderList();
  if (key == VK_TAB) {
    if (tabOrder.empty()) return true;
    auto at = std::find(tabOrder.begin(), tabOrder.end(), focused);
    auto next =
        at == tabOrder.end() || std::next(at) == tabOrder.end() ? tabOrder.begin() : std::next(at);
    (*next)->SetFocus();
    return true;
  }
  if (key != VK_RETURN && key != VK_ESCAPE) return false;
  auto* pressed = key == VK_RETURN ? dynamic_cast<TButton*>(focused) : nullptr;
  for (auto it = tabOrder.begin(); !pressed && it != tabOrder.end(); ++it) {
    auto* button = dynamic_cast<TButton*>(*it);
    if (button && (key == VK_RETURN ? button->Default() : button->Cancel())) pressed = button;
  }
  if (!pressed) return false;
  pressed->Click();
  return true;
}

std::intptr_t TForm::Dispatch(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_QUERYENDSESSION:
      return CloseQuery() ? 1 : 0;
    // As a click: nothing while no click could reach the control. The tree is counted as it is
    // now.
    case WM_ACCESSIBLEACTION: {
      std::vector<TControl*> controls;
      AccessibleTree(controls);
      if (wParam < controls.size() && controls[wParam]->TakesClicks()) {
        controls[wParam]->DoDefaultAction();
      }
      return 0;
    }
    // Before it moves the form to a monitor of another scale, Windows asks its size there, and
    // suggests that size in WM_DPICHANGED. Unanswered, Windows would suggest the old size scaled by
    // the ratio of the DPIs, a few pixels off the layout's, which scales by its font's text height;
    // a window of another size than suggested may reach back over the monitors' edge and be moved
    // back and forth between their scales. The live layout stays as it is until WM_DPICHANGED.
    // A text that cannot be measured leaves the size to Windows: WM_DPICHANGED reports it.
    case WM_GETDPISCALEDSIZE:
      if (!design_) return 0;
      try {
        const int pixelsPerInch = static_cast<int>(wParam);
        *reinterpret_cast<platform::Size*>(lParam) = WindowSize(
            FontAt(pixelsPerInch).textHeight, FrameAt(static_cast<std::uint32_t>(pixelsPerInch)));
      } catch (const EOutOfResources&) {
        return 0;
      }
      return 1;
    // Windows moved the form to a monitor of another scale, or its monitor's scale changed: it is
    // laid out at the new density and placed where Windows suggests, at the layout's own size,
    // which Windows' suggestion matches only where Windows asked it first (Windows 10 1703 on).
    // Both words of wParam hold the new DPI.
    case WM_DPICHANGED: {
      const TRect& suggested = *reinterpret_cast<const TRect*>(lParam);
      ScaleTo(static_cast<int>(wParam >> 16 & 0xFFFF),
              platform::Point{suggested.left, suggested.top});
      SetBounds(suggested.left, suggested.top, Width(), Height());
      return 0;
    }
    case WM_ACTIVATE:
      if ((wParam & 0xFFFF) != WA_INACTIVE) {
        Application->SetActiveForm(this);
        SetWindowFocus();
      }
      return 0;
    // Any setting may be the contrast theme, whichever SPI_ value Windows names; changed colours
    // are painted again in any case.
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE: {
      bool highContrast = HighContrast();
      if (message == WM_SYSCOLORCHANGE || highContrast != highContrast_) {
        highContrast_ = highContrast;
        ChooseColors(highContrast);
        InvalidateAll(*this);
      }
      return TWinControl::Dispatch(message, wParam, lParam);
    }
    default:
      return TWinControl::Dispatch(message, wParam, lParam);
  }
}

}  // namespace forms
