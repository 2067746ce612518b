#include "forms/graphics.h"

#include <algorithm>

#include "forms/exception.h"
#include "forms/jpeg.h"

namespace forms {

using namespace platform::win;

platform::ColorRef ColorToRGB(TColor color) {
  if (color & 0x80000000) return os::OS().GetSysColor(static_cast<int>(color & 0xFF));
  return color & 0xFFFFFF;
}

bool HighContrast() {
  platform::HighContrast highContrast;
  return os::OS().SystemParametersInfoA(SPI_GETHIGHCONTRAST, highContrast) &&
         (highContrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// Not LR_SHARED, whose cached copies Windows means for the standard icon size alone: each frame is
// loaded once and lives for the whole run, so nothing is saved by sharing it and nothing needs
// destroying. A frame that cannot be had at the size asked for (no memory for it) gives way to the
// 32-pixel frame, which Windows scales, and that one to the system's application icon: the tray
// icon and the windows never go without a picture.
platform::Hicon LoadMainIcon(TIconSize size, std::optional<int> pixels) {
  platform::Platform& os = os::OS();
  const int width = pixels ? *pixels : IconSize(size);
  const int height = width;
  platform::Hicon icon = os.LoadImageA("MAINICON", IMAGE_ICON, width, height, LR_DEFAULTCOLOR);
  if (icon == platform::Hicon{} && (width != 32 || height != 32)) {
    icon = os.LoadImageA("MAINICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
  }
  if (icon == platform::Hicon{}) icon = os.LoadIconA(IDI_APPLICATION);
  return icon;
}

// Icons are square: one metric gives both sides.
int IconSize(TIconSize size, std::optional<int> pixelsPerInch) {
  platform::Platform& os = os::OS();
  const int metric = size == TIconSize::Small ? SM_CXSMICON : SM_CXICON;
  if (pixelsPerInch) {
    const int scaled =
        os.GetSystemMetricsForDpi(metric, static_cast<std::uint32_t>(*pixelsPerInch));
    if (scaled > 0) return scaled;
  }
  return os.GetSystemMetrics(metric);
}

// --- TCanvas ---

TCanvas::~TCanvas() { SetHandle({}); }

platform::Hdc TCanvas::Handle() {
  if (dc_ == platform::Hdc{}) CreateHandle();
  if (dc_ == platform::Hdc{}) throw EInvalidOperation("Canvas does not allow drawing");
  return dc_;
}

void TCanvas::SetHandle(platform::Hdc dc) {
  if (dc == dc_) return;
  if (dc_ != platform::Hdc{}) {
    Deselect(pen_, originalPen_);
    Deselect(font_, originalFont_);
    if (fill_ != platform::Hbrush{}) os::OS().DeleteObject(fill_);
    fill_ = {};
    brushInForce_ = false;
  }
  dc_ = dc;
}

// An object that the system could not make is never selected: the one in the slot stays selected
// and is not deleted.
void TCanvas::Select(platform::Hgdiobj& slot, platform::Hgdiobj& original,
                     platform::Hgdiobj object) {
  if (object == platform::Hgdiobj{}) throw EOutOfResources("Out of system resources");
  platform::Hgdiobj previous = os::OS().SelectObject(dc_, object);
  if (slot == platform::Hgdiobj{}) {
    original = previous;
  } else {
    os::OS().DeleteObject(slot);
  }
  slot = object;
}

void TCanvas::Deselect(platform::Hgdiobj& slot, platform::Hgdiobj original) {
  if (slot == platform::Hgdiobj{}) return;
  os::OS().SelectObject(dc_, original);
  os::OS().DeleteObject(slot);
  slot = {};
}

// A dotted line over a solid brush of the pen's own colour is a continuous line in that colour:
// it is drawn with the solid pen, which GDI draws in one run instead of dot by dot.
void TCanvas::RequirePen() {
  TPen pen = Pen;
  if (pen.Style == psDot && Brush.Style == bsSolid && Brush.Color == pen.Color) pen.Style = psSolid;
  if (pen_ != platform::Hpen{} && penInForce_ == pen) return;
  int style = pen.Style == psDot ? PS_DOT : PS_SOLID;
  Select(pen_, originalPen_, os::OS().CreatePen(style, pen.Width, ColorToRGB(pen.Color)));
  penInForce_ = pen;
}

// The brush is the background of lines and text: a solid brush makes the gaps of a dotted line
// and the cells of text opaque in its colour, a clear one leaves them alone.
void TCanvas::RequireBrush() {
  if (brushInForce_ && brushMode_.Style == Brush.Style && brushMode_.Color == Brush.Color) return;
  if (Brush.Style == bsSolid) {
    os::OS().SetBkColor(dc_, ColorToRGB(Brush.Color));
    os::OS().SetBkMode(dc_, OPAQUE);
  } else {
    os::OS().SetBkMode(dc_, TRANSPARENT);
  }
  brushMode_ = Brush;
  brushInForce_ = true;
}

void TCanvas::RequireFont() {
  if (font_ != platform::Hfont{} && fontInForce_ == Font) return;
  Select(font_, originalFont_, os::OS().CreateFontA({Font.Name, Font.Height, Font.Bold}));
  os::OS().SetTextColor(dc_, ColorToRGB(Font.Color));
  fontInForce_ = Font;
}

void TCanvas::MoveTo(int x, int y) { os::OS().MoveToEx(Handle(), x, y); }

void TCanvas::LineTo(int x, int y) {
  Handle();
  RequirePen();
  RequireBrush();
  os::OS().LineTo(dc_, x, y);
}

void TCanvas::FillRect(const TRect& rect) {
  Handle();
  if (Brush.Style == bsClear) return;
  if (fill_ == platform::Hbrush{} || fillColor_ != Brush.Color) {
    if (fill_ != platform::Hbrush{}) os::OS().DeleteObject(fill_);
    fill_ = os::OS().CreateSolidBrush(ColorToRGB(Brush.Color));
    fillColor_ = Brush.Color;
  }
  os::OS().FillRect(dc_, rect, fill_);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  platform::Hdc to = Handle();
  platform::Hdc from = source.Handle();
  os::OS().StretchBlt(to, dest.left, dest.top, dest.Width(), dest.Height(), from, sourceRect.left,
                      sourceRect.top, sourceRect.Width(), sourceRect.Height(), SRCCOPY);
}

void TCanvas::DrawIcon(const TRect& dest, platform::Hicon icon) {
  os::OS().DrawIconEx(Handle(), dest.left, dest.top, icon, dest.Width(), dest.Height());
}

int TCanvas::DrawText(TRect& rect, const std::string& text, std::uint32_t format) {
  Handle();
  RequireFont();
  RequireBrush();
  return os::OS().DrawTextA(dc_, text, rect, format);
}

int TCanvas::Overhang(char character) {
  Handle();
  RequireFont();
  platform::Abc widths;
  if (!os::OS().GetCharABCWidthsA(dc_, static_cast<unsigned char>(character), widths)) return 0;
  return std::max(0, -widths.abcC);
}

TRect TextRect(const TFont& font, const std::string& text, std::uint32_t format, TRect rect) {
  TScreenCanvas canvas;
  canvas.Font = font;
  canvas.DrawText(rect, text, format | DT_CALCRECT);
  // DrawText measures the characters' advances, yet the last character of a line can put ink
  // beyond its own: as far as its negative C width says (an "f", an italic), and one column of
  // smoothing where the width says none (ClearType's filter, Wine's greys of a small "d" or "0").
  // The rectangle the text is drawn in clips that ink ("Vernwooc"), so a line that takes its width
  // from the text makes room for it.
  if (!(format & DT_WORDBREAK) && !text.empty()) {
    rect.right += std::max(1, canvas.Overhang(text.back()));
  }
  return rect;
}

// --- TScreenCanvas ---

TScreenCanvas::TScreenCanvas() : screen_(os::OS().GetDC({})) {
  if (screen_ == platform::Hdc{}) throw EOutOfResources("Out of system resources");
  SetHandle(screen_);
}

TScreenCanvas::~TScreenCanvas() {
  SetHandle({});
  os::OS().ReleaseDC({}, screen_);
}

// --- TBitmap ---

// A memory context made on first use, holding the bitmap's current handle.
class TBitmap::TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
  ~TBitmapCanvas() override {
    if (memory_ == platform::Hdc{}) return;
    SetHandle({});
    DeselectBitmap();
    os::OS().DeleteDC(memory_);
  }

  void SelectBitmap() {
    if (memory_ == platform::Hdc{} || bitmap_.handle_ == platform::Hbitmap{}) return;
    platform::Hgdiobj previous = os::OS().SelectObject(memory_, bitmap_.handle_);
    if (!selected_) original_ = previous;
    selected_ = true;
  }

  void DeselectBitmap() {
    if (!selected_) return;
    os::OS().SelectObject(memory_, original_);
    selected_ = false;
  }

 protected:
  void CreateHandle() override {
    memory_ = os::OS().CreateCompatibleDC({});
    SetHandle(memory_);
    SelectBitmap();
  }

 private:
  TBitmap& bitmap_;
  platform::Hdc memory_{};
  platform::Hbitmap original_{};
  bool selected_ = false;
};

TBitmap::TBitmap() : canvas_(std::make_unique<TBitmapCanvas>(*this)) {}

TBitmap::~TBitmap() {
  canvas_.reset();
  if (handle_ != platform::Hbitmap{}) os::OS().DeleteObject(handle_);
}

TCanvas* TBitmap::Canvas() { return canvas_.get(); }

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  canvas_->DeselectBitmap();
  if (handle_ != platform::Hbitmap{}) os::OS().DeleteObject(handle_);
  handle_ = {};
  if (width <= 0 || height <= 0) return;
  // Compatible with the display, not with the memory context, which would make it monochrome.
  platform::Platform& os = os::OS();
  platform::Hdc screen = os.GetDC({});
  handle_ = os.CreateCompatibleBitmap(screen, width, height);
  os.ReleaseDC({}, screen);
  if (handle_ == platform::Hbitmap{}) {
    // Nothing may draw into the memory context's own one-pixel bitmap instead: the bitmap stays
    // empty.
    width_ = 0;
    height_ = 0;
    throw EOutOfResources("Out of system resources");
  }
  canvas_->SelectBitmap();
  canvas_->FillRect({0, 0, width, height});
}

void TBitmap::Assign(const platform::Pixels& pixels) {
  SetSize(pixels.width, pixels.height);
  if (handle_ != platform::Hbitmap{}) os::OS().SetDIBitsToDevice(canvas_->Handle(), 0, 0, pixels);
}

// --- TPicture ---

TBitmap* TPicture::Bitmap() {
  icon_ = {};
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  return bitmap_.get();
}

void TPicture::SetIcon(platform::Hicon icon, int size) {
  bitmap_.reset();
  icon_ = icon;
  iconSize_ = size;
}

void TPicture::LoadJpeg(std::span<const std::uint8_t> data) {
  JpegResult result = DecodeJpeg(data);
  if (!result.picture) {
    SetIcon({}, 0);
    throw EInvalidGraphic(result.error);
  }
  const JpegPicture& picture = *result.picture;
  Bitmap()->Assign({picture.width, picture.height, picture.pixels.data()});
}

int TPicture::Width() const {
  if (bitmap_) return bitmap_->Width();
  return icon_ != platform::Hicon{} ? iconSize_ : 0;
}

int TPicture::Height() const {
  if (bitmap_) return bitmap_->Height();
  return icon_ != platform::Hicon{} ? iconSize_ : 0;
}

}  // namespace forms
