// The concrete controls the forms are built of: labels, images, panels, push buttons and speed
// buttons. Each takes its layout, the data a form resource would hold, as one struct at
// construction.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "forms/controls.h"

namespace forms {

enum TAlignment { taLeftJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised };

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
  // The background of an opaque label.
  void SetColor(TColor color);

  void Paint(TCanvas& canvas) override;
  // Once the layout is read, and scaled, the font is known.
  void Loaded() override;
  void ChangeScale(const TScale& scale) override;
  // Its text, read as static text; an empty label is passed over.
  std::optional<platform::AccessibleObject> Accessible() const override;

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
    // The program's main icon, in the frame drawn for the system's icon size of this kind at the
    // form's density.
    std::optional<TIconSize> MainIcon;
    // What a screen reader calls the picture; without a name it is a decoration, passed over.
    std::string AccessibleName;
  };
  TImage(TComponent* AOwner, TWinControl* AParent, Layout layout);

  TPicture Picture;

  void Paint(TCanvas& canvas) override;
  void ChangeScale(const TScale& scale) override;
  std::optional<platform::AccessibleObject> Accessible() const override;

 private:
  void AdjustSize();

  std::optional<TIconSize> mainIcon_;
  bool autoSize_;
  bool stretch_;
  std::string accessibleName_;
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

  std::optional<platform::AccessibleObject> Accessible() const override;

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
  // A push button that takes no focus, whose default action is a click.
  std::optional<platform::AccessibleObject> Accessible() const override;
  void DoDefaultAction() override { Click(); }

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

  // The default state goes with the frame: it marks the button that Enter presses now.
  std::optional<platform::AccessibleObject> Accessible() const override;
  void DoDefaultAction() override { Click(); }

 protected:
  platform::WindowParams CreateParams() override;
  bool SystemClass() const override { return true; }
  void CreateWnd() override;
  void Notify(std::uint32_t code) override;
  // The window's font is made anew at the new height.
  void ChangeScale(const TScale& scale) override;

 private:
  std::string caption_;
  bool default_;
  bool cancel_;
  int modalResult_;
  TNotifyEvent onClick_;
  platform::Hfont font_{};
  int fontHeight_ = 0;  // font_'s
  bool lookingDefault_;
  bool focused_ = false;  // as its window last reported
};

}  // namespace forms
