// Controls placed on forms. A control belongs to its owner (the form, which frees it) and sits on
// its parent, whose client area its position is relative to. Windowed controls (panels, buttons,
// forms) have a window of their own; graphic controls (labels, images) are painted by their
// parent's window. Each control takes its layout, the data a form resource would hold, as one
// struct at construction.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "forms/component.h"
#include "forms/graphics.h"
#include "forms/window.h"

namespace forms {

class TForm;
class TWinControl;

enum TAlign { alNone, alTop, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised };

struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// Windows' MulDiv: number * numerator / denominator, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator);

class TControl : public TComponent {
 public:
  TControl(TComponent* AOwner, TWinControl* AParent, TBounds bounds, TAlign align);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // The form the control sits on; null while it sits on none.
  TForm* ParentForm();

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width; }
  int Height() const { return bounds_.Height; }
  TRect BoundsRect() const;
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  TAlign Align() const { return align_; }

  // The control's own font, or its parent's.
  const TFont& Font() const;
  void SetFont(const TFont& font) { font_ = font; }

  // Asks for the control to be painted again.
  virtual void Invalidate();

  // Scales position, size and an own font by numerator / denominator.
  virtual void ChangeScale(int numerator, int denominator);

 protected:
  virtual void BoundsChanged() {}

 private:
  TWinControl* parent_;
  TBounds bounds_;
  TAlign align_;
  std::optional<TFont> font_;
};

// A control without a window of its own: its parent paints it, in the parent's coordinates, and
// passes on the left mouse button's presses on it. It never takes the keyboard focus.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  virtual void Paint(TCanvas& canvas) = 0;
  // The button went down over the control, and came up again after that, wherever the mouse is
  // then; positions in the control's own coordinates.
  virtual void MouseDown(int, int) {}
  virtual void MouseUp(int, int) {}
};

class TWinControl : public TControl, public TWindowHost {
 public:
  TWinControl(TComponent* AOwner, TWinControl* AParent, TBounds bounds, TAlign align, int tabOrder,
              bool tabStop);
  // Destroys its child controls, as a parent does.
  ~TWinControl() override;

  // Creates the window on first use, with its parents' and its children's.
  platform::Hwnd Handle();
  const std::vector<TControl*>& Controls() const { return controls_; }
  int TabOrder() const { return tabOrder_; }

  virtual void SetFocus();
  // The descendant whose window is `hwnd`, or null.
  TWinControl* FindControl(platform::Hwnd hwnd);
  // The descendants that take the focus, in tab order, depth first.
  std::vector<TWinControl*> TabOrderList();

  void Invalidate() override;
  void ChangeScale(int numerator, int denominator) override;

 protected:
  // The window to create; the parent and the child styles are added for a control on a parent.
  virtual platform::WindowParams CreateParams() = 0;
  // A window of a system class (a BUTTON) runs that class's procedure: its messages do not reach
  // this object, and its notifications come through its parent (Notify).
  virtual bool SystemClass() const { return false; }
  virtual void CreateWnd();
  // Destroys the children's windows, then its own.
  void DestroyWnd();

  // Paints the window's own part; the graphic children are painted on top.
  virtual void Paint(TCanvas&) {}
  // A notification code that the control's system-class window sent its parent.
  virtual void Notify(std::uint32_t) {}
  // Where aligned children go.
  virtual TRect AlignRect() const;

  std::intptr_t Dispatch(std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;
  void BoundsChanged() override;

 private:
  friend class TControl;
  void Insert(TControl* control);
  void Remove(TControl* control);
  void AlignControls();
  void PaintWindow();
  TGraphicControl* GraphicControlAt(int x, int y);

  std::vector<TControl*> controls_;
  // The control that the mouse button went down on, until it comes up: the window holds the
  // mouse capture meanwhile, so the release arrives here wherever it happens.
  TGraphicControl* pressed_ = nullptr;
  int tabOrder_;
  bool tabStop_;
};

class TLabel : public TGraphicControl {
 public:
  struct Layout {
    TBounds Bounds;
    TAlign Align = alNone;
    bool AutoSize = false;  // takes the text's size; a wrapped text keeps the width it is given
    std::string Caption;
    TAlignment Alignment = taLeftJustify;
    bool Transparent = false;
    bool WordWrap = false;
    TColor Color = clBtnFace;
    std::optional<TFont> Font;  // none: the parent's
  };
  TLabel(TComponent* AOwner, TWinControl* AParent, Layout layout);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  void Paint(TCanvas& canvas) override;
  // Once the layout is read, and scaled, the font is known.
  void Loaded() override;

 private:
  std::uint32_t TextFormat() const;
  void AdjustSize();

  std::string caption_;
  bool autoSize_;
  TAlignment alignment_;
  bool transparent_;
  bool wordWrap_;
  TColor color_;
};

class TImage : public TGraphicControl {
 public:
  struct Layout {
    TBounds Bounds;
    TAlign Align = alNone;
    bool AutoSize = false;  // takes the picture's size
    bool Stretch = false;   // else drawn at its own size from the top-left corner
    std::span<const std::uint8_t> Jpeg;
    platform::Hicon Icon{};
  };
  TImage(TComponent* AOwner, TWinControl* AParent, Layout layout);

  TPicture Picture;

  void Paint(TCanvas& canvas) override;
  void ChangeScale(int numerator, int denominator) override;

 private:
  void AdjustSize();

  bool autoSize_;
  bool stretch_;
};

class TPanel : public TWinControl {
 public:
  struct Layout {
    TBounds Bounds;
    TAlign Align = alNone;
    TBevelCut BevelOuter = bvRaised;
    TBevelCut BevelInner = bvNone;
    int BevelWidth = 1;
    TColor Color = clBtnFace;
    int TabOrder = 0;
  };
  TPanel(TComponent* AOwner, TWinControl* AParent, Layout layout);

 protected:
  platform::WindowParams CreateParams() override;
  void Paint(TCanvas& canvas) override;
  TRect AlignRect() const override;

 private:
  TBevelCut bevelOuter_;
  TBevelCut bevelInner_;
  int bevelWidth_;
  TColor color_;
};

// A button drawn by the form library, without a window: it never takes the keyboard focus. It
// looks pressed while the mouse button that went down on it is held, and clicks when that button
// comes up over it.
class TSpeedButton : public TGraphicControl {
 public:
  struct Layout {
    TBounds Bounds;
    std::string Caption;
    TNotifyEvent OnClick;
  };
  TSpeedButton(TComponent* AOwner, TWinControl* AParent, Layout layout);

  void Click();

  void Paint(TCanvas& canvas) override;
  void MouseDown(int x, int y) override;
  void MouseUp(int x, int y) override;

 private:
  std::string caption_;
  TNotifyEvent onClick_;
  bool down_ = false;
};

// A push button: the system's BUTTON control.
class TButton : public TWinControl {
 public:
  struct Layout {
    TBounds Bounds;
    std::string Caption;
    bool Default = false;  // pressed by Enter when no other button has the focus
    bool Cancel = false;   // pressed by Esc
    int ModalResult = 0;
    int TabOrder = 0;
    TNotifyEvent OnClick;
  };
  TButton(TComponent* AOwner, TWinControl* AParent, Layout layout);
  ~TButton() override;

  bool Default() const { return default_; }
  bool Cancel() const { return cancel_; }
  int ModalResult() const { return modalResult_; }

  // Sets the form's modal result to the button's, then runs OnClick.
  void Click();
  // Gives the button the thick frame of the one that Enter presses, or takes it away.
  void ShowAsDefault(bool asDefault);

 protected:
  platform::WindowParams CreateParams() override;
  bool SystemClass() const override { return true; }
  void CreateWnd() override;
  void Notify(std::uint32_t code) override;

 private:
  std::string caption_;
  bool default_;
  bool cancel_;
  int modalResult_;
  TNotifyEvent onClick_;
  platform::Hfont font_{};
  bool lookingDefault_;
};

}  // namespace forms
