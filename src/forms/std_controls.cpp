#include "forms/std_controls.h"

#include <algorithm>
#include <utility>

#include "forms/application.h"
#include "forms/exception.h"
#include "forms/form.h"

namespace forms {

using namespace platform::win;

// --- TLabel ---

TLabel::TLabel(TComponent* AOwner, TWinControl* AParent, Layout layout)
    : TGraphicControl(AOwner, AParent, layout.Bounds, layout.Align),
      caption_(std::move(layout.Caption)),
      autoSize_(layout.AutoSize),
      alignment_(layout.Alignment),
      transparent_(layout.Transparent),
      wordWrap_(layout.WordWrap),
      color_(layout.Color) {
  if (layout.Font) SetFont(*layout.Font);
}

void TLabel::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  if (autoSize_) {
    Invalidate();  // where the old text was
    AdjustSize();
  }
  Invalidate();
}

void TLabel::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Invalidate();
}

void TLabel::Loaded() { AdjustSize(); }

void TLabel::ChangeScale(const TScale& scale) {
  TControl::ChangeScale(scale);
  AdjustSize();
}

std::optional<platform::AccessibleObject> TLabel::Accessible() const {
  if (caption_.empty()) return std::nullopt;
  return platform::AccessibleObject{
      .name = caption_, .role = ROLE_SYSTEM_STATICTEXT, .state = STATE_SYSTEM_READONLY};
}

std::uint32_t TLabel::TextFormat() const { return DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0); }

void TLabel::AdjustSize() {
  if (!autoSize_) return;
  TRect text = TextRect(Font(), caption_, TextFormat(), {0, 0, wordWrap_ ? Width() : 0, 0});
  SetBounds(Left(), Top(), text.Width(), text.Height());
}

void TLabel::Paint(TCanvas& canvas) {
  TRect rect = BoundsRect();
  if (!transparent_) {
    canvas.Brush.Color = color_;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(rect);
  }
  if (caption_.empty()) return;
  canvas.Brush.Style = bsClear;
  canvas.Font = Font();
  constexpr std::uint32_t kAlignments[] = {DT_LEFT, DT_CENTER};
  canvas.DrawText(rect, caption_, TextFormat() | kAlignments[alignment_]);
}

// --- TImage ---

TImage::TImage(TComponent* AOwner, TWinControl* AParent, Layout layout)
    : TGraphicControl(AOwner, AParent, layout.Bounds, layout.Align),
      mainIcon_(layout.MainIcon),
      autoSize_(layout.AutoSize),
      stretch_(layout.Stretch),
      accessibleName_(std::move(layout.AccessibleName)) {
  if (mainIcon_) Picture.SetIcon(LoadMainIcon(*mainIcon_), IconSize(*mainIcon_));
  if (!layout.Jpeg.empty()) {
    // A picture that cannot be read is reported like any error of the form's creation, and the
    // form goes on without it.
    try {
      Picture.LoadJpeg(layout.Jpeg);
    } catch (const Exception& error) {
      Application->HandleException(error);
    }
  }
  AdjustSize();
}

void TImage::AdjustSize() {
  if (autoSize_ && Picture.Width() > 0) {
    SetBounds(Left(), Top(), Picture.Width(), Picture.Height());
  }
}

// A frame is loaded only for a size that the picture does not have yet.
void TImage::ChangeScale(const TScale& scale) {
  TControl::ChangeScale(scale);
  if (mainIcon_) {
    const int size = IconSize(*mainIcon_, scale.PixelsPerInch);
    if (size != Picture.Width()) Picture.SetIcon(LoadMainIcon(*mainIcon_, size), size);
  }
  AdjustSize();
}

std::optional<platform::AccessibleObject> TImage::Accessible() const {
  if (accessibleName_.empty()) return std::nullopt;
  return platform::AccessibleObject{
      .name = accessibleName_, .role = ROLE_SYSTEM_GRAPHIC, .state = STATE_SYSTEM_READONLY};
}

void TImage::Paint(TCanvas& canvas) {
  TRect rect = BoundsRect();
  if (Picture.HasBitmap()) {
    TBitmap& bitmap = *Picture.Bitmap();
    if (bitmap.Width() == 0 || bitmap.Height() == 0) return;
    if (stretch_) {
      canvas.CopyRect(rect, *bitmap.Canvas(), {0, 0, bitmap.Width(), bitmap.Height()});
      return;
    }
    int width = std::min(bitmap.Width(), rect.Width());
    int height = std::min(bitmap.Height(), rect.Height());
    canvas.CopyRect({rect.left, rect.top, rect.left + width, rect.top + height}, *bitmap.Canvas(),
                    {0, 0, width, height});
  } else if (Picture.Icon() != platform::Hicon{}) {
    canvas.DrawIcon(stretch_ ? rect : TRect{rect.left, rect.top, rect.left, rect.top},
                    Picture.Icon());
  }
}

// --- TPanel ---

TPanel::TPanel(TComponent* AOwner, TWinControl* AParent, Layout layout)
    : TWinControl(AOwner, AParent, layout.Bounds, layout.Align, layout.TabOrder, false),
      bevelOuter_(layout.BevelOuter),
      bevelInner_(layout.BevelInner),
      bevelWidth_(layout.BevelWidth),
      color_(layout.Color) {}

std::optional<platform::AccessibleObject> TPanel::Accessible() const {
  return platform::AccessibleObject{.role = ROLE_SYSTEM_PANE};
}

platform::WindowParams TPanel::CreateParams() {
  return {.className = "TPanel", .style = WS_CLIPCHILDREN};
}

TRect TPanel::AlignRect() const {
  int frame = (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
  return {frame, frame, Width() - frame, Height() - frame};
}

namespace {

// A bevel `width` pixels wide just inside `rect`, which is left as the area inside it: the top
// and left edges in the light colour and the bottom and right in the dark one for a raised cut,
// the other way round for a lowered one.
void Frame3D(TCanvas& canvas, TRect& rect, TBevelCut cut, int width) {
  TColor topLeft = cut == bvRaised ? clBtnHighlight : clBtnShadow;
  TColor bottomRight = cut == bvRaised ? clBtnShadow : clBtnHighlight;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 1;
  for (int i = 0; i < width; ++i) {
    int left = rect.left;
    int top = rect.top;
    int right = rect.right - 1;
    int bottom = rect.bottom - 1;
    canvas.Pen.Color = topLeft;
    canvas.MoveTo(left, bottom);
    canvas.LineTo(left, top);
    canvas.LineTo(right, top);
    canvas.Pen.Color = bottomRight;
    canvas.MoveTo(right, top);
    canvas.LineTo(right, bottom);
    canvas.LineTo(left - 1, bottom);
    rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  }
}

}  // namespace

void TPanel::Paint(TCanvas& canvas) {
  TRect rect{0, 0, Width(), Height()};
  if (bevelOuter_ != bvNone) Frame3D(canvas, rect, bevelOuter_, bevelWidth_);
  if (bevelInner_ != bvNone) Frame3D(canvas, rect, bevelInner_, bevelWidth_);
  canvas.Brush.Color = color_;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(rect);
}

// --- TSpeedButton ---

TSpeedButton::TSpeedButton(TComponent* AOwner, TWinControl* AParent, Layout layout)
    : TGraphicControl(AOwner, AParent, layout.Bounds, alNone),
      caption_(std::move(layout.Caption)),
      onClick_(std::move(layout.OnClick)) {}

void TSpeedButton::Click() {
  if (onClick_) onClick_(this);
}

void TSpeedButton::Paint(TCanvas& canvas) {
  TRect rect = BoundsRect();
  os::OS().DrawFrameControl(canvas.Handle(), rect, DFC_BUTTON,
                            DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (down_ ? DFCS_PUSHED : 0));
  // Pressed, the face and its caption move a pixel down and to the right, as a push button's do.
  if (down_) rect = {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
  canvas.Brush.Style = bsClear;
  canvas.Font = Font();
  canvas.DrawText(rect, caption_, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

std::optional<platform::AccessibleObject> TSpeedButton::Accessible() const {
  return platform::AccessibleObject{.name = caption_,
                                    .role = ROLE_SYSTEM_PUSHBUTTON,
                                    .state = down_ ? STATE_SYSTEM_PRESSED : 0,
                                    .defaultAction = "Press"};
}

void TSpeedButton::MouseDown(int, int) {
  down_ = true;
  Invalidate();
}

void TSpeedButton::MouseUp(int x, int y) {
  down_ = false;
  Invalidate();
  if (x >= 0 && y >= 0 && x < Width() && y < Height()) Click();
}

// --- TButton ---

TButton::TButton(TComponent* AOwner, TWinControl* AParent, Layout layout)
    : TWinControl(AOwner, AParent, layout.Bounds, alNone, layout.TabOrder, true),
      caption_(std::move(layout.Caption)),
      default_(layout.Default),
      cancel_(layout.Cancel),
      modalResult_(layout.ModalResult),
      onClick_(std::move(layout.OnClick)),
      lookingDefault_(layout.Default) {}

TButton::~TButton() {
  DestroyWnd();
  if (font_ != platform::Hfont{}) os::OS().DeleteObject(font_);
}

platform::WindowParams TButton::CreateParams() {
  return {.className = "BUTTON",
          .title = caption_,
          .style = WS_TABSTOP | BS_NOTIFY | (lookingDefault_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)};
}

void TButton::CreateWnd() {
  TWinControl::CreateWnd();
  const TFont& font = Font();
  if (font_ == platform::Hfont{}) {
    font_ = os::OS().CreateFontA({font.Name, font.Height, font.Bold});
    fontHeight_ = font.Height;
  }
  os::OS().SendMessageA(WindowHandle(), WM_SETFONT, static_cast<std::uintptr_t>(font_), 0);
}

// Until its window is made the button has no font of its own: the window takes the one of its
// density then. A font that cannot be made leaves the button with the one it has.
void TButton::ChangeScale(const TScale& scale) {
  TWinControl::ChangeScale(scale);
  const TFont& font = Font();
  if (font_ == platform::Hfont{} || fontHeight_ == font.Height) return;
  platform::Platform& os = os::OS();
  platform::Hfont made = os.CreateFontA({font.Name, font.Height, font.Bold});
  if (made == platform::Hfont{}) return;
  if (HandleAllocated()) {
    os.SendMessageA(WindowHandle(), WM_SETFONT, static_cast<std::uintptr_t>(made), 1);
  }
  os.DeleteObject(font_);
  font_ = made;
  fontHeight_ = font.Height;
}

void TButton::Notify(std::uint32_t code) {
  if (code == BN_CLICKED) {
    Click();
  } else if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
    focused_ = code == BN_SETFOCUS;
    if (TForm* form = ParentForm()) form->FocusChanged(focused_ ? this : nullptr);
  }
}

std::optional<platform::AccessibleObject> TButton::Accessible() const {
  return platform::AccessibleObject{.name = caption_,
                                    .role = ROLE_SYSTEM_PUSHBUTTON,
                                    .state = STATE_SYSTEM_FOCUSABLE |
                                             (focused_ ? STATE_SYSTEM_FOCUSED : 0u) |
                                             (lookingDefault_ ? STATE_SYSTEM_DEFAULT : 0u),
                                    .defaultAction = "Press"};
}

void TButton::ShowAsDefault(bool asDefault) {
  if (asDefault == lookingDefault_) return;
  lookingDefault_ = asDefault;
  if (HandleAllocated()) {
    os::OS().SendMessageA(WindowHandle(), BM_SETSTYLE, asDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                          1);
  }
}

void TButton::Click() {
  if (TForm* form = ParentForm()) form->ModalResult = modalResult_;
  if (onClick_) onClick_(this);
}

}  // namespace forms
