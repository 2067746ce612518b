#include "forms/controls.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <utility>

#include "forms/form.h"

namespace forms {

using namespace platform::win;

namespace {

// A mouse message's position in the client area: two signed 16-bit words.
platform::Point MousePosition(std::intptr_t lParam) {
  return {static_cast<std::int16_t>(lParam & 0xFFFF),
          static_cast<std::int16_t>((lParam >> 16) & 0xFFFF)};
}
}  // namespace

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  std::int64_t product = std::int64_t{number} * numerator;
  std::int64_t magnitude =
      (std::llabs(product) + std::abs(denominator) / 2) / std::abs(denominator);
  return static_cast<int>((product < 0) != (denominator < 0) ? -magnitude : magnitude);
}

// --- TControl ---

TControl::TControl(TComponent* AOwner, TWinControl* AParent, TBounds bounds, TAlign align)
    : TComponent(AOwner), parent_(AParent), bounds_(bounds), align_(align), designBounds_(bounds) {
  if (parent_) parent_->Insert(this);
}

TControl::~TControl() {
  if (parent_) parent_->Remove(this);
}

TForm* TControl::ParentForm() {
  TControl* root = this;
  while (root->parent_) root = root->parent_;
  return dynamic_cast<TForm*>(root);
}

TRect TControl::BoundsRect() const {
  return {bounds_.Left, bounds_.Top, bounds_.Left + bounds_.Width, bounds_.Top + bounds_.Height};
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == bounds_.Left && top == bounds_.Top && width == bounds_.Width &&
      height == bounds_.Height) {
    return;
  }
  bounds_ = {left, top, width, height};
  BoundsChanged();
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (parent_) parent_->AlignControls();
}

const TFont& TControl::Font() const { return font_ ? *font_ : parent_->Font(); }

void TControl::Invalidate() {
  if (!parent_ || !parent_->HandleAllocated()) return;
  TRect area = BoundsRect();
  os::OS().InvalidateRect(parent_->Handle(), &area, false);
}

void TControl::ChangeScale(const TScale& scale) {
  if (!scaled_) {
    scaled_ = true;
    if (font_) designFontHeight_ = font_->Height;
  }
  const int numerator = scale.Numerator;
  const int denominator = scale.Denominator;
  if (font_ && designFontHeight_)
    font_->Height = MulDiv(*designFontHeight_, numerator, denominator);
  // Scaling the far edges too keeps neighbours that touch still touching.
  const TBounds& design = designBounds_;
  int left = MulDiv(design.Left, numerator, denominator);
  int top = MulDiv(design.Top, numerator, denominator);
  SetBounds(left, top, MulDiv(design.Left + design.Width, numerator, denominator) - left,
            MulDiv(design.Top + design.Height, numerator, denominator) - top);
}

bool TControl::TakesClicks() {
  auto* window = dynamic_cast<TWinControl*>(this);
  if (!window) window = parent_;
  if (!window || !window->HandleAllocated()) return false;
  platform::Platform& os = os::OS();
  if (!os.IsWindowVisible(window->Handle())) return false;
  for (; window; window = window->Parent()) {
    if (!os.IsWindowEnabled(window->Handle())) return false;
  }
  return true;
}

// --- TGraphicControl ---

void TGraphicControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Invalidate();
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* AOwner, TWinControl* AParent, TBounds bounds, TAlign align,
                         int tabOrder, bool tabStop)
    : TControl(AOwner, AParent, bounds, align), tabOrder_(tabOrder), tabStop_(tabStop) {}

TWinControl::~TWinControl() {
  if (TForm* form = ParentForm(); form && form->ActiveControl == this)
    form->ActiveControl = nullptr;
  DestroyWnd();
  while (!controls_.empty()) delete controls_.back();  // each removes itself
}

void TWinControl::Insert(TControl* control) {
  controls_.push_back(control);
  if (control->Align() != alNone) AlignControls();
}

void TWinControl::Remove(TControl* control) {
  std::erase(controls_, control);
  if (pressed_ == control) pressed_ = nullptr;
}

platform::Hwnd TWinControl::Handle() {
  if (!HandleAllocated()) {
    if (Parent()) Parent()->Handle();  // which makes this window among its children
    if (!HandleAllocated()) CreateWnd();
  }
  return WindowHandle();
}

void TWinControl::CreateWnd() {
  platform::WindowParams params = CreateParams();
  if (Parent()) {
    params.style |= WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    params.parent = Parent()->Handle();
  }
  params.x = Left();
  params.y = Top();
  params.width = Width();
  params.height = Height();
  CreateHandle(params, SystemClass());
  // A window without all of its children would never get the missing ones: a child that cannot
  // be made takes down what was made, so that the next use builds the whole tree again.
  try {
    for (TControl* control : controls_) {
      if (auto* child = dynamic_cast<TWinControl*>(control)) child->Handle();
    }
  } catch (const std::exception&) {
    DestroyWnd();
    throw;
  }
}

void TWinControl::DestroyWnd() {
  for (TControl* control : controls_) {
    if (auto* child = dynamic_cast<TWinControl*>(control)) child->DestroyWnd();
  }
  DestroyHandle();
}

void TWinControl::SetFocus() {
  if (TForm* form = ParentForm()) form->ActiveControl = this;
  os::OS().SetFocus(Handle());
}

TWinControl* TWinControl::FindControl(platform::Hwnd hwnd) {
  if (hwnd == platform::Hwnd{}) return nullptr;
  for (TControl* control : controls_) {
    auto* child = dynamic_cast<TWinControl*>(control);
    if (!child) continue;
    if (child->HandleAllocated() && child->WindowHandle() == hwnd) return child;
    if (TWinControl* found = child->FindControl(hwnd)) return found;
  }
  return nullptr;
}

std::vector<TWinControl*> TWinControl::TabOrderList() {
  std::vector<TWinControl*> children;
  for (TControl* control : controls_) {
    if (auto* child = dynamic_cast<TWinControl*>(control)) children.push_back(child);
  }
  std::stable_sort(children.begin(), children.end(),
                   [](TWinControl* a, TWinControl* b) { return a->tabOrder_ < b->tabOrder_; });
  std::vector<TWinControl*> list;
  for (TWinControl* child : children) {
    if (child->tabStop_) list.push_back(child);
    std::vector<TWinControl*> inner = child->TabOrderList();
    list.insert(list.end(), inner.begin(), inner.end());
  }
  return list;
}

void TWinControl::Invalidate() {
  if (HandleAllocated()) os::OS().InvalidateRect(WindowHandle(), nullptr, false);
}

// The aligned children are placed anew even where this control keeps its size.
void TWinControl::ChangeScale(const TScale& scale) {
  for (TControl* control : controls_) control->ChangeScale(scale);
  TControl::ChangeScale(scale);
  AlignControls();
}

void TWinControl::AddAccessibleChildren(platform::Point origin,
                                        std::vector<platform::AccessibleObject>& objects,
                                        std::vector<TControl*>& controls) {
  std::vector<TControl*> reading = controls_;
  std::stable_sort(reading.begin(), reading.end(), [](TControl* a, TControl* b) {
    return std::pair(a->Top(), a->Left()) < std::pair(b->Top(), b->Left());
  });
  for (TControl* control : reading) {
    auto* graphic = dynamic_cast<TGraphicControl*>(control);
    if (graphic && !graphic->Visible()) continue;
    std::optional<platform::AccessibleObject> object = control->Accessible();
    if (!object) continue;
    if (!control->TakesClicks()) object->state |= STATE_SYSTEM_UNAVAILABLE;
    const TRect bounds = control->BoundsRect();
    object->location = {origin.x + bounds.left, origin.y + bounds.top, origin.x + bounds.right,
                        origin.y + bounds.bottom};
    controls.push_back(control);
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
      windowed->AddAccessibleChildren({object->location.left, object->location.top},
                                      object->children, controls);
    }
    objects.push_back(std::move(*object));
  }
}

TRect TWinControl::AlignRect() const { return {0, 0, Width(), Height()}; }

void TWinControl::AlignControls() {
  TRect rect = AlignRect();
  for (TControl* control : controls_) {
    if (control->Align() != alTop) continue;
    control->SetBounds(rect.left, rect.top, rect.Width(), control->Height());
    rect.top += control->Height();
  }
  for (TControl* control : controls_) {
    if (control->Align() == alClient) {
      control->SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
    }
  }
}

void TWinControl::BoundsChanged() {
  if (HandleAllocated()) {
    os::OS().SetWindowPos(WindowHandle(), {}, Left(), Top(), Width(), Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
  }
  AlignControls();
}

void TWinControl::PaintWindow() {
  // The area is validated whatever happens, or Windows would ask for it again at once.
  struct PaintScope {
    platform::Hwnd hwnd;
    platform::PaintStruct paint;
    explicit PaintScope(platform::Hwnd window) : hwnd(window) { os::OS().BeginPaint(hwnd, paint); }
    ~PaintScope() { os::OS().EndPaint(hwnd, paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
  } scope(WindowHandle());
  // Without a context there is nothing to paint on; the next change asks for painting again.
  if (scope.paint.hdc == platform::Hdc{}) return;
  TCanvas canvas;
  canvas.SetHandle(scope.paint.hdc);
  Paint(canvas);
  for (TControl* control : controls_) {
    auto* graphic = dynamic_cast<TGraphicControl*>(control);
    if (graphic && graphic->Visible()) graphic->Paint(canvas);
  }
}

TGraphicControl* TWinControl::GraphicControlAt(int x, int y) {
  // The last painted is on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    auto* graphic = dynamic_cast<TGraphicControl*>(*it);
    TRect area = (*it)->BoundsRect();
    if (graphic && graphic->Visible() && x >= area.left && x < area.right && y >= area.top &&
        y < area.bottom) {
      return graphic;
    }
  }
  return nullptr;
}

std::intptr_t TWinControl::Dispatch(std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) {
  switch (message) {
    case WM_PAINT:
      PaintWindow();
      return 0;
    case WM_LBUTTONDOWN: {
      platform::Point at = MousePosition(lParam);
      if (TGraphicControl* control = GraphicControlAt(at.x, at.y)) {
        pressed_ = control;
        os::OS().SetCapture(WindowHandle());
        control->MouseDown(at.x - control->Left(), at.y - control->Top());
        return 0;
      }
      break;
    }
    case WM_LBUTTONUP:
      if (TGraphicControl* control = std::exchange(pressed_, nullptr)) {
        platform::Point at = MousePosition(lParam);
        os::OS().ReleaseCapture();
        control->MouseUp(at.x - control->Left(), at.y - control->Top());
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints every pixel
    // A screen reader asks any window of the form for its client area's object: it gets its
    // control's place in the form's one tree, or, where the objects cannot be made, the window's
    // standard one, as if the form had none.
    case WM_GETOBJECT:
      if (static_cast<std::int32_t>(static_cast<std::uint32_t>(lParam)) == OBJID_CLIENT) {
        if (TForm* form = ParentForm()) {
          if (std::intptr_t answer = form->AccessibleAnswer(*this, wParam)) return answer;
        }
      }
      if (SystemClass()) return 0;  // the class's own procedure answers next
      break;
    case WM_COMMAND:
      if (lParam != 0) {
        platform::Hwnd sender{static_cast<std::uintptr_t>(lParam)};
        auto from = std::find_if(controls_.begin(), controls_.end(), [&](TControl* control) {
          auto* child = dynamic_cast<TWinControl*>(control);
          return child && child->HandleAllocated() && child->WindowHandle() == sender;
        });
        if (from != controls_.end()) {
          static_cast<TWinControl*>(*from)->Notify(static_cast<std::uint32_t>(wParam >> 16));
        }
        return 0;
      }
      break;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace forms
