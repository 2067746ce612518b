// The drawing side of the form library: colours, fonts, pens and brushes, the canvas that draws
// through a drawing context, off-screen bitmaps and the pictures that images show.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "os/os.h"

namespace forms {

// An RGB value 0x00BBGGRR, a system colour (its colour index with the top bit set) or clNone.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clBackground = 0x80000000 | platform::win::COLOR_BACKGROUND;
inline constexpr TColor clWindow = 0x80000000 | platform::win::COLOR_WINDOW;
inline constexpr TColor clWindowText = 0x80000000 | platform::win::COLOR_WINDOWTEXT;
inline constexpr TColor clHighlight = 0x80000000 | platform::win::COLOR_HIGHLIGHT;
inline constexpr TColor clHighlightText = 0x80000000 | platform::win::COLOR_HIGHLIGHTTEXT;
inline constexpr TColor clBtnFace = 0x80000000 | platform::win::COLOR_BTNFACE;
inline constexpr TColor clBtnShadow = 0x80000000 | platform::win::COLOR_BTNSHADOW;
inline constexpr TColor clBtnText = 0x80000000 | platform::win::COLOR_BTNTEXT;
inline constexpr TColor clBtnHighlight = 0x80000000 | platform::win::COLOR_BTNHIGHLIGHT;

// The RGB value of a colour, system colours as the system has them now.
platform::ColorRef ColorToRGB(TColor color);

// Whether the user has a contrast theme on (SPI_GETHIGHCONTRAST says HCF_HIGHCONTRASTON): the
// forms then paint in the theme's pairs of system colours. False when the system cannot tell.
bool HighContrast();

using TRect = platform::Rect;

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: the character height in pixels
  bool Bold = false;
  TColor Color = clWindowText;
  bool operator==(const TFont&) const = default;
};

enum TPenStyle { psSolid, psDot };

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
  int Width = 1;
  bool operator==(const TPen&) const = default;
};

enum TBrushStyle { bsSolid, bsClear };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

class TBitmap;

// The rectangle that DrawText gives `text` in `font` on the screen (DT_CALCRECT): `rect` holds
// its top-left corner and, for wrapped text, the width to wrap at.
TRect TextRect(const TFont& font, const std::string& text, std::uint32_t format, TRect rect);

// Draws through a drawing context that it does not own: freeing the canvas or giving it another
// context puts back what it selected into the old one and leaves that context open. The pen,
// brush and font are put in force when a drawing operation needs them; a pen or font that the
// system cannot make raises EOutOfResources "Out of system resources".
class TCanvas {
 public:
  TCanvas() = default;
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  // Raises EInvalidOperation "Canvas does not allow drawing" when there is no context.
  platform::Hdc Handle();
  void SetHandle(platform::Hdc dc);

  void MoveTo(int x, int y);
  // Like every line, it stops one pixel short of (x, y).
  void LineTo(int x, int y);
  void FillRect(const TRect& rect);
  // Scales when the two rectangles differ in size.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
  // An empty rectangle draws the icon at its own size at the rectangle's top-left corner.
  void DrawIcon(const TRect& dest, platform::Hicon icon);
  // DrawTextA with the font in force and the brush as background; returns the text's height.
  int DrawText(TRect& rect, const std::string& text, std::uint32_t format);
  // How far the character's ink reaches beyond its advance in the font in force: 0 for most.
  int Overhang(char character);

 protected:
  // Gives a canvas that makes its own context the chance to make it.
  virtual void CreateHandle() {}

 private:
  void RequirePen();
  void RequireBrush();
  void RequireFont();
  void Select(platform::Hgdiobj& slot, platform::Hgdiobj& original, platform::Hgdiobj object);
  void Deselect(platform::Hgdiobj& slot, platform::Hgdiobj original);

  platform::Hdc dc_{};
  platform::Hpen pen_{};
  platform::Hpen originalPen_{};
  TPen penInForce_;
  platform::Hfont font_{};
  platform::Hfont originalFont_{};
  TFont fontInForce_;
  bool brushInForce_ = false;
  TBrush brushMode_;
  platform::Hbrush fill_{};  // FillRect's brush, never selected
  TColor fillColor_ = clNone;
};

// A canvas on the screen's drawing context, which goes back to the system with the canvas.
// Raises EOutOfResources "Out of system resources" when the system gives no context.
class TScreenCanvas : public TCanvas {
 public:
  TScreenCanvas();
  ~TScreenCanvas() override;

 private:
  platform::Hdc screen_;
};

// An off-screen bitmap compatible with the display, with a canvas on its own memory context.
class TBitmap {
 public:
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new size gives a new bitmap, filled with the canvas's brush; it is empty while either
  // side is 0. Raises EOutOfResources, leaving the bitmap empty, when the system cannot make it.
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  void SetSize(int width, int height);
  // Takes the picture's size and pixels.
  void Assign(const platform::Pixels& pixels);

  TCanvas* Canvas();
  platform::Hbitmap Handle() const { return handle_; }

 private:
  class TBitmapCanvas;

  std::unique_ptr<TBitmapCanvas> canvas_;
  platform::Hbitmap handle_{};
  int width_ = 0;
  int height_ = 0;
};

// The system's two icon sizes: the small one of the notification area and of captions, and the
// large one of Alt+Tab and dialogs.
enum class TIconSize { Small, Large };

// The system's icon size of that kind, in pixels: at a density, where Windows gives its metrics
// for one (GetSystemMetricsForDpi); else, and where none is named, the system's own.
int IconSize(TIconSize size, std::optional<int> pixelsPerInch = std::nullopt);

// The program file's main icon (MAINICON), in the frame drawn for that size: the system's icon
// size of the kind unless a size in pixels is given. Every icon loaded lives as long as the
// program.
platform::Hicon LoadMainIcon(TIconSize size, std::optional<int> pixels = std::nullopt);

// What an image shows: nothing, a bitmap or an icon of the size it was given with.
class TPicture {
 public:
  // Makes the picture a bitmap, an empty one unless it is one already.
  TBitmap* Bitmap();
  bool HasBitmap() const { return bitmap_ != nullptr; }
  platform::Hicon Icon() const { return icon_; }
  void SetIcon(platform::Hicon icon, int size);
  // Decodes a JPEG picture into the bitmap; raises EInvalidGraphic when the data is no sound
  // JPEG, leaving the picture empty.
  void LoadJpeg(std::span<const std::uint8_t> data);

  int Width() const;
  int Height() const;

 private:
  std::unique_ptr<TBitmap> bitmap_;
  platform::Hicon icon_{};
  int iconSize_ = 0;
};

}  // namespace forms
