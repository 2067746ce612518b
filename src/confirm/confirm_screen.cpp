#include "confirm/confirm_screen.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "system/session.h"

extern const unsigned char warning_jpg[];
extern const std::size_t warning_jpg_size;

using namespace forms;
using namespace platform::win;

TForm3* Form3 = nullptr;

const TForm3::Layout TForm3::kLayout = {
    .Image2 = {.Bounds = {0, 0, 414, 322}, .Align = alClient},
    .Panel1 = {.Bounds = {272, 240, 265, 89},
               .BevelOuter = bvRaised,
               .BevelInner = bvLowered,
               .BevelWidth = 2,
               .Color = clBtnFace,
               .TabOrder = 0},
    .Label1 = {.Bounds = {72, 24, 3, 13}, .Transparent = true},
    .Image1 = {.Bounds = {16, 32, 41, 40},
               .AutoSize = true,
               .Jpeg = {reinterpret_cast<const std::uint8_t*>(warning_jpg), warning_jpg_size}},
    .Label2 = {.Bounds = {4, 4, 257, 16},
               .Align = alTop,
               .Alignment = taCenter,
               .Color = clBackground,
               .Font =
                   TFont{.Name = "MS Sans Serif", .Height = -13, .Bold = true, .Color = clWhite}},
    .Button1 = {.Bounds = {80, 40, 75, 25},
                .Caption = "OK",
                .Default = true,
                .ModalResult = mrOk,
                .TabOrder = 0},
    .Button2 = {.Bounds = {168, 40, 75, 25},
                .Caption = "Cancel",
                .Cancel = true,
                .ModalResult = mrCancel,
                .TabOrder = 1},
};

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner, "TForm3") {
  BorderStyle = bsNone;
  FormStyle = fsStayOnTop;
  WindowState = wsMaximized;
  Position = poDesktopCenter;
  Color = clNone;
  SetFont({.Name = "MS Sans Serif", .Height = -11, .Color = clWindowText});
  SetBounds(193, 107, 414, 322);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };

  Image2 = new TImage(this, this, kLayout.Image2);
  Panel1 = new TPanel(this, this, kLayout.Panel1);
  Label1 = new TLabel(this, Panel1, kLayout.Label1);
  Image1 = new TImage(this, Panel1, kLayout.Image1);
  Label2 = new TLabel(this, Panel1, kLayout.Label2);
  TButton::Layout ok = kLayout.Button1;
  ok.OnClick = [this](TObject* Sender) { Button1Click(Sender); };
  Button1 = new TButton(this, Panel1, std::move(ok));
  Button2 = new TButton(this, Panel1, kLayout.Button2);
}

namespace {

// A canvas that starts attached to nothing and is later put on the desktop window's drawing
// context. The canvas lets go of the context first, then the context goes back to the system,
// whatever happened in between; a context that could not be had is not given back.
class DesktopCanvas {
 public:
  DesktopCanvas() = default;
  DesktopCanvas(const DesktopCanvas&) = delete;
  DesktopCanvas& operator=(const DesktopCanvas&) = delete;
  ~DesktopCanvas() {
    Canvas.SetHandle({});
    if (dc_ != platform::Hdc{}) os::OS().ReleaseDC(window_, dc_);
  }

  void Attach() {
    platform::Platform& os = os::OS();
    window_ = os.GetDesktopWindow();
    dc_ = os.GetWindowDC(window_);
    Canvas.SetHandle(dc_);
  }

  TCanvas Canvas;

 private:
  platform::Hwnd window_{};
  platform::Hdc dc_{};
};

}  // namespace

TForm3::Desk TForm3::CoveredDesk(std::optional<TRect> primary) {
  if (Screen::MonitorCount() > 1) return {true, Screen::DesktopRect()};
  if (primary) return {false, *primary};
  return {false, {0, 0, Screen::Width(), Screen::Height()}};
}

// A maximised window fills one monitor, so over several the screen is placed on the whole desk
// instead. When the desk moves, the screen's parts keep their places on it: the panel its stored
// place on the primary monitor, the picture the corner of the desk it was taken from.
void TForm3::Cover(const Desk& desk) {
  WindowState = desk.several ? wsNormal : wsMaximized;
  const int dx = Left() - desk.rect.left;
  const int dy = Top() - desk.rect.top;
  for (TControl* part : {static_cast<TControl*>(Image2), static_cast<TControl*>(Panel1)}) {
    part->SetBounds(part->Left() + dx, part->Top() + dy, part->Width(), part->Height());
  }
  SetBounds(desk.rect.left, desk.rect.top, desk.rect.Width(), desk.rect.Height());
}

// The snapshot is taken once, here: the desktop as it is while the program starts, every second
// row blackened, held in Image2's bitmap and never refreshed. The desk's size is read once for
// all the steps: under Wine every read is a round trip to its server, and nothing else of the
// program runs while the snapshot is taken.
void TForm3::FormCreate(TObject*) {
  const Desk desk = CoveredDesk();
  const int width = desk.rect.Width();
  const int height = desk.rect.Height();
  // The stored places are from the primary display's corner, where the form starts. The picture
  // is placed rather than aligned, at the corner of the desk it shows. Every showing covers the
  // desk anew (FormShow), which centring at the first one would undo.
  SetBounds(0, 0, Width(), Height());
  Image2->SetAlign(alNone);
  Image2->SetBounds(desk.rect.left, desk.rect.top, width, height);
  Position = poDesigned;
  Cover(desk);
  {
    DesktopCanvas desktop;
    TBitmap* bitmap = Image2->Picture.Bitmap();
    TCanvas& canvas = *bitmap->Canvas();
    canvas.Brush.Style = bsSolid;
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    desktop.Attach();
    const TRect all{0, 0, width, height};
    if (!desk.several) {
      // Without a context this raises "Canvas does not allow drawing", and the picture stays
      // white.
      canvas.CopyRect(all, desktop.Canvas, all);
    } else {
      // Each monitor is copied from its own place on the screen: between monitors of different
      // sizes the screen shows nothing, and the picture is black there.
      std::vector<TRect> monitors;
      os::OS().EnumDisplayMonitors(monitors);
      desktop.Canvas.Handle();  // the same error as the copy, before the picture is touched
      canvas.Brush.Color = clBlack;
      canvas.FillRect(all);
      for (const TRect& monitor : monitors) {
        const TRect at{monitor.left - desk.rect.left, monitor.top - desk.rect.top,
                       monitor.right - desk.rect.left, monitor.bottom - desk.rect.top};
        canvas.CopyRect(at, desktop.Canvas, monitor);
      }
    }
  }
  // A dotted pen over a solid black brush draws a continuous black row, gaps and all; each line
  // stops one pixel short of the width, which is the last pixel of the row.
  TCanvas& canvas = *Image2->Picture.Bitmap()->Canvas();
  for (int y = 0; y < height; y += 2) {
    canvas.Brush.Color = clBlack;
    canvas.Pen.Style = psDot;
    canvas.MoveTo(0, y);
    canvas.LineTo(width, y);
  }
}

// In a contrast theme the title can be white on a white desktop colour: there the title takes the
// theme's pair for selected text, and, as Microsoft asks of contrast themes, no picture lies
// behind the panel, whose ground is the window colour. The panel and its buttons are in the
// system's colours either way.
void TForm3::ChooseColors(bool highContrast) {
  Image2->SetVisible(!highContrast);
  Color = highContrast ? clWindow : clNone;
  Label2->SetColor(highContrast ? clHighlight : kLayout.Label2.Color);
  TFont title = Label2->Font();
  title.Color = highContrast ? clHighlightText : kLayout.Label2.Font->Color;
  Label2->SetFont(title);
}

void TForm3::SetTitle(const std::string& title) {
  Label2->SetCaption(title);
  SetCaption(title);
}

// Over one monitor the maximised window fills it at whatever size it has now, so only the count
// of monitors is read again.
void TForm3::FormShow(TObject*) {
  ScaleToPrimaryMonitor();
  Cover(CoveredDesk(TRect{0, 0, Width(), Height()}));
  SetFocus();
}

// The panel is at the scale of the primary monitor, which holds it, whichever monitors the desk
// has beside it: laid out anew from its design at the primary monitor's corner, while the window
// and the picture keep their places on the desk. Where Windows tells no monitor's scale, the
// screen keeps the system's.
void TForm3::ScaleToPrimaryMonitor() {
  std::uint32_t dpi = 0;
  if (!os::OS().GetDpiForMonitor({0, 0}, dpi) || static_cast<int>(dpi) == PixelsPerInch) return;
  const TRect window = BoundsRect();
  const TRect picture = Image2->BoundsRect();
  ScaleTo(static_cast<int>(dpi));
  SetBounds(window.left, window.top, window.Width(), window.Height());
  Image2->SetBounds(picture.left, picture.top, picture.Width(), picture.Height());
  Panel1->SetBounds(Panel1->Left() - window.left, Panel1->Top() - window.top, Panel1->Width(),
                    Panel1->Height());
}

void TForm3::FormCloseQuery(TObject*, bool& CanClose) { CanClose = true; }

// Windows suggests a rectangle for the monitor that holds most of the screen: taken, it would
// shrink the screen to that monitor. So the size Windows asks before it is left to Windows.
// The primary monitor's scale may be what changed: the panel follows it.
std::intptr_t TForm3::Dispatch(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == WM_GETDPISCALEDSIZE) return 0;
  if (message == WM_DPICHANGED) {
    if (Visible()) ScaleToPrimaryMonitor();
    return 0;
  }
  return TForm::Dispatch(message, wParam, lParam);
}

// The button has set the modal result to 1 already. Every test is made, on the title as it is
// now; the titles differ, so at most one request goes out.
void TForm3::Button1Click(TObject*) {
  for (const SessionRequest* request : kSessionRequests) {
    if (Label2->Caption() == request->title) EndSession(*request);
  }
}
