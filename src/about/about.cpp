#include "about/about.h"

#include <cstddef>

#include "os/os.h"

extern const unsigned char logo_jpg[];
extern const std::size_t logo_jpg_size;

using namespace forms;
using namespace platform::win;

TAboutBox* AboutBox = nullptr;

// DUSKTRAY_VERSION_TEXT and DUSKTRAY_HOME_PAGE are the project's own, given by the build, which
// also writes them into the version record and the installer.

TAboutBox::TAboutBox(TComponent* AOwner) : TForm(AOwner, "TAboutBox") {
  Caption = "About Dusktray";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Color = clBtnFace;
  SetFont({.Name = "MS Sans Serif", .Height = -11, .Color = clWindowText});
  SetClientSize(337, 175);
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };

  Panel1 = new TPanel(this, this,
                      {.Bounds = {8, 8, 241, 161},
                       .BevelOuter = bvLowered,
                       .BevelInner = bvRaised,
                       .Color = clBtnFace,
                       .TabOrder = 0});
  // A screen reader calls both pictures by the program's name: the icon stands for the program,
  // and the logo shows its name. The image takes the large icon's size at the dialog's density,
  // and it is the dialog's own icon too.
  ProgramIcon = new TImage(this, Panel1,
                           {.Bounds = {8, 8, 32, 32},
                            .AutoSize = true,
                            .Stretch = true,
                            .MainIcon = TIconSize::Large,
                            .AccessibleName = "Dusktray"});
  Icon = ProgramIcon->Picture.Icon();
  Image1 = new TImage(this, Panel1,
                      {.Bounds = {48, 8, 114, 26},
                       .AutoSize = true,
                       .Jpeg = {reinterpret_cast<const std::uint8_t*>(logo_jpg), logo_jpg_size},
                       .AccessibleName = "Dusktray"});
  Version = new TLabel(
      this, Panel1,
      {.Bounds = {168, 16}, .AutoSize = true, .Caption = "Version:" DUSKTRAY_VERSION_TEXT});
  // In the ANSI code page 1252 of the program's texts, 0xA9 is the copyright sign.
  Copyright =
      new TLabel(this, Panel1,
                 {.Bounds = {8, 48}, .AutoSize = true, .Caption = "Copyright \xA9 2026 Vernwood"});
  Comments = new TLabel(
      this, Panel1, {.Bounds = {8, 72}, .AutoSize = true, .Caption = "Comments", .WordWrap = true});
  HomeButton = new TSpeedButton(this, this,
                                {.Bounds = {255, 112, 75, 25},
                                 .Caption = "Homepage",
                                 .OnClick = [this](TObject* Sender) { HomeButtonClick(Sender); }});
  OKButton = new TButton(this, this,
                         {.Bounds = {255, 140, 75, 25},
                          .Caption = "OK",
                          .Default = true,
                          .TabOrder = 1,
                          .OnClick = [this](TObject* Sender) { OKButtonClick(Sender); }});
}

// The texts stand on the button face. A contrast theme pairs that face with the button text
// colour, which need not be readable against the window text colour that the texts have
// otherwise (Windows 11 lets the user choose each colour of a contrast theme).
void TAboutBox::ChooseColors(bool highContrast) {
  TFont font = Font();
  font.Color = highContrast ? clBtnText : clWindowText;
  SetFont(font);
}

void TAboutBox::OKButtonClick(TObject*) { AboutBox->Close(); }

// Whatever the shell answers, the dialog stays as it is: a missing browser is not reported.
void TAboutBox::HomeButtonClick(TObject*) {
  os::OS().ShellExecuteA({}, "open", DUSKTRAY_HOME_PAGE, nullptr, nullptr, SW_SHOWNORMAL);
}

void TAboutBox::FormCloseQuery(TObject*, bool& CanClose) { CanClose = true; }

void TAboutBox::FormDestroy(TObject*) {
  FreeAndNil(ProgramIcon);
  FreeAndNil(Image1);
}
