#include "confirm/confirm_screen.h"

#include <cstddef>
#include <utility>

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
    if (dc_ != platform::Hdc{}) OS().ReleaseDC(window_, dc_);
  }

  void Attach() {
    platform::Platform& os = OS();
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

// The snapshot is taken once, here: the desktop as it is while the program starts, every second
// row blackened, held in Image2's bitmap and never refreshed. The display's size is read once for
// all the steps: under Wine every read is a round trip to its server, and nothing else of the
// program runs while the snapshot is taken.
void TForm3::FormCreate(TObject*) {
  const int height = Screen::Height();
  const int width = Screen::Width();
  SetHeight(height);
  SetWidth(width);
  {
    DesktopCanvas desktop;
    TBitmap* bitmap = Image2->Picture.Bitmap();
    bitmap->Canvas()->Brush.Style = bsSolid;
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    desktop.Attach();
    TRect screen{0, 0, width, height};
    // Without a context this raises "Canvas does not allow drawing", and the picture stays white.
    bitmap->Canvas()->CopyRect(screen, desktop.Canvas, screen);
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

void TForm3::FormShow(TObject*) { SetFocus(); }

void TForm3::FormCloseQuery(TObject*, bool& CanClose) { CanClose = true; }

// The button has set the modal result to 1 already. Every test is made, on the title as it is
// now; the titles differ, so at most one request goes out.
void TForm3::Button1Click(TObject*) {
  for (const SessionRequest* request : kSessionRequests) {
    if (Label2->Caption() == request->title) EndSession(*request);
  }
}
