// Forms: top-level windows whose layout is data and whose behaviour is event handlers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/controls.h"

namespace forms {

class TButton;

enum TBorderStyle { bsNone, bsDialog };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TWindowState { wsNormal, wsMaximized };
// Where the form goes at its first showing.
enum TPosition { poDesigned, poScreenCenter, poDesktopCenter };

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// The primary display and the desktop over every monitor, read from the system at every use.
namespace Screen {
int Width();
int Height();
int PixelsPerInch();
int MonitorCount();
// The virtual screen, in the primary display's coordinates: its origin is negative where a
// monitor lies left of or above the primary one. Where the system reports none, the primary
// display.
TRect DesktopRect();
}  // namespace Screen

class TForm : public TWinControl {
 public:
  TForm(TComponent* AOwner, std::string className);
  ~TForm() override;

  // Layout.
  std::string Caption;
  // A caption that changes while the form runs: the window's text follows it.
  void SetCaption(const std::string& caption);
  TBorderStyle BorderStyle = bsNone;
  TFormStyle FormStyle = fsNormal;
  TWindowState WindowState = wsNormal;
  TPosition Position = poDesigned;
  TColor Color = clBtnFace;  // clNone: the controls cover the form
  platform::Hicon Icon{};    // none: the application's
  // The density the form is laid out at, and its font's text height there; until the form is
  // made, what the layout was designed at. At another density the form's font is the designed one
  // scaled by the ratio of pixels per inch, and positions and sizes the designed ones scaled by
  // the ratio of that font's text height to the designed one.
  int PixelsPerInch = 96;
  int TextHeight = 13;
  // Lays the form out at the density from its design, any number of times: its font, its
  // controls, their fonts and pictures, and its client area, which keeps its top-left corner, or
  // moves the window's to `at`. Raises EOutOfResources, leaving the form as it was, when the font's
  // text cannot be measured.
  void ScaleTo(int pixelsPerInch, std::optional<platform::Point> at = std::nullopt);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnDestroy;

  // The client area, inside the frame that the border style gives the window.
  int ClientWidth();
  int ClientHeight();
  void SetClientSize(int width, int height);

  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }
  // A disabled form takes no keys and no clicks.
  void SetEnabled(bool enabled);
  void Show();
  void Hide();
  void Close();
  bool CloseQuery();
  int ShowModal();
  bool Modal() const { return modal_; }  // its modal display runs
  int ModalResult = mrNone;

  // The control that gets the focus when the form becomes active: at first the first one in tab
  // order, later the one that had the focus last.
  TWinControl* ActiveControl = nullptr;
  // A button got the focus, or lost it (null). The focused button looks like the default one,
  // since Enter presses it; with none focused, the default button does.
  void FocusChanged(TButton* focused);
  // Raises EInvalidOperation when the form is not visible.
  void SetFocus() override;
  // The answer to a screen reader's question for the object of `control`, the form or a windowed
  // control on it: the form's tree handed over at the control's place; 0 where the control has
  // no object or the objects cannot be made.
  std::intptr_t AccessibleAnswer(TControl& control, std::uintptr_t wParam);

  // Enter, Esc and Tab pressed in `target`, when it is the form's window or one of its
  // controls': Enter presses the focused button, else the default one; Esc the cancel button;
  // Tab moves the focus on. True when the key was used.
  bool DialogKey(platform::Hwnd target, std::uintptr_t key);

  // The form library's creation and destruction steps around the constructor and destructor.
  void AfterConstruction();
  void BeforeDestruction();

 protected:
  // Sets the colours that the form and its controls paint with, for a contrast theme or not:
  // before each showing, and whenever Windows' colours change or a contrast theme is switched on
  // or off, after which the form and all its windows are painted again.
  virtual void ChooseColors(bool /*highContrast*/) {}
  // The density to show the form at, its window's middle to be at `middle`: the DPI of the monitor
  // there, or, where Windows tells none, the density the form has.
  virtual int DensityToShow(platform::Point middle);

  platform::WindowParams CreateParams() override;
  void CreateWnd() override;
  void Paint(TCanvas& canvas) override;
  std::intptr_t Dispatch(std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;

 private:
  // The layout as designed, taken once the form's constructor has set it.
  struct Design {
    int PixelsPerInch;
    int TextHeight;
    int FontHeight;
    int ClientWidth;
    int ClientHeight;
  };

  // The form as a screen reader meets it: a dialog named by its caption, over the objects of its
  // controls. `controls` gets the control of each object in WM_ACCESSIBLEACTION's count, the
  // form itself first.
  platform::AccessibleObject AccessibleTree(std::vector<TControl*>& controls);

  // The form's font at a density, made from the design, and its text height there. Raises
  // EOutOfResources when the text cannot be measured.
  struct DesignedFont {
    TFont font;
    int textHeight;
  };
  DesignedFont FontAt(int pixelsPerInch) const;
  // The window's size, frame included, where the form's text is `textHeight` pixels high.
  platform::Size WindowSize(int textHeight, const TRect& frame) const;
  // How far the window reaches beyond its client area on each side, now and at a DPI.
  TRect Frame();
  TRect FrameAt(std::uint32_t dpi);
  void SetWindowFocus();
  // The innermost modal display of another form that is running, if any.
  TForm* ModalDisplay() const;
  // Disables `form` for this form's modal display, which enables it again at its end.
  void Disable(TForm* form);

  std::string className_;
  std::optional<Design> design_;
  std::vector<TForm*> disabled_;  // by this form's modal display
  bool visible_ = false;
  bool enabled_ = true;
  bool modal_ = false;
  bool shown_ = false;
  bool highContrast_ = false;  // what the colours were last chosen for
};

}  // namespace forms
