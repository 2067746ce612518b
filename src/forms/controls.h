// The base classes of everything placed on a form. A control belongs to its owner (the form,
// which frees it) and sits on its parent, whose client area its position is relative to. Windowed
// controls (panels, buttons, forms) have a window of their own; graphic controls (labels, images)
// are painted by their parent's window.
#pragma once

#include <optional>
#include <vector>

#include "forms/component.h"
#include "forms/graphics.h"
#include "forms/window.h"

namespace forms {

class TForm;
class TWinControl;

enum TAlign { alNone, alTop, alClient };

struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// Windows' MulDiv: number * numerator / denominator, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator);

// A density that a form is laid out at: its pixels per inch, and the ratio that positions, sizes
// and the controls' own fonts take from the designed layout, the text height of the form's font
// at that density to the designed one.
struct TScale {
  int PixelsPerInch = 96;
  int Numerator = 1;
  int Denominator = 1;
};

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
  void SetAlign(TAlign align);

  // The control's own font, or its parent's.
  const TFont& Font() const;
  void SetFont(const TFont& font) { font_ = font; }

  // Asks for the control to be painted again.
  virtual void Invalidate();

  // Lays the control out at the density from its designed position, size and own font, whatever
  // density it had before: back at one it had, it is as it was there.
  virtual void ChangeScale(const TScale& scale);

  // What a screen reader is told of the control, its location and the controls on it aside: none
  // for a control that shows nothing to read. The form gathers them (TForm::AccessibleTree).
  virtual std::optional<platform::AccessibleObject> Accessible() const { return std::nullopt; }
  // What a screen reader's "activate" does, for a control whose object names a default action.
  virtual void DoDefaultAction() {}
  // Whether a click could reach the control now, as Windows judges one: its window (a graphic
  // control's is its parent's) is visible, and that window and every window it sits in are
  // enabled. Asked of Windows, which knows of every window that disables another: a message box
  // disables its owner and tells the form nothing.
  bool TakesClicks();

 protected:
  virtual void BoundsChanged() {}

 private:
  TWinControl* parent_;
  TBounds bounds_;
  TAlign align_;
  std::optional<TFont> font_;
  // As designed: the bounds the control was made with, and its own font's height, which is taken
  // when it is first scaled.
  TBounds designBounds_;
  bool scaled_ = false;
  std::optional<int> designFontHeight_;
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

  // A hidden control is neither painted nor clicked: what lies below it shows.
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

 private:
  bool visible_ = true;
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
  void ChangeScale(const TScale& scale) override;

 protected:
  // The objects of the visible controls on this one that have something to read, in reading
  // order (top to bottom, then left to right), each with the objects on it and located in the
  // form's client area, where this control's own lies at `origin`. `controls` gets the control
  // of each object, an object before those on it: WM_ACCESSIBLEACTION's count.
  void AddAccessibleChildren(platform::Point origin,
                             std::vector<platform::AccessibleObject>& objects,
                             std::vector<TControl*>& controls);

  // The window to create; the parent and the child styles are added for a control on a parent.
  virtual platform::WindowParams CreateParams() = 0;
  // A window of a system class (a BUTTON) runs that class's procedure: of its messages only a
  // screen reader's question for its object reaches this object, and its notifications come
  // through its parent (Notify).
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

}  // namespace forms
