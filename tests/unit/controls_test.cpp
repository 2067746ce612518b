// The form library's controls: painting, pictures, scaling, focus and the dialog keys, on a small
// form of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "forms/application.h"
#include "forms/exception.h"
#include "forms/form.h"
#include "forms/jpeg.h"
#include "forms/std_controls.h"
#include "program_fixture.h"

extern const unsigned char warning_jpg[];
extern const std::size_t warning_jpg_size;

namespace {

using namespace platform::win;
using namespace forms;

const std::span<const std::uint8_t> kWarning{warning_jpg, warning_jpg_size};
const std::span<const std::uint8_t> kCorruptPicture = kWarning.first(200);

// A button on the form before a raised and lowered panel that holds a title strip, a picture and
// two buttons.
class TTestForm : public TForm {
 public:
  explicit TTestForm(TComponent* AOwner, std::span<const std::uint8_t> picture = kWarning)
      : TForm(AOwner, "TTestForm") {
    SetBounds(100, 50, 300, 200);
    Help = new TButton(this, this,
                       {.Bounds = {210, 10, 75, 25},
                        .Caption = "Help",
                        .TabOrder = 0,
                        .OnClick = [this](TObject*) { ++helpClicks; }});
    Panel = new TPanel(
        this, this,
        {.Bounds = {10, 10, 190, 120}, .BevelInner = bvLowered, .BevelWidth = 2, .TabOrder = 1});
    Title = new TLabel(this, Panel,
                       {.Bounds = {0, 0, 0, 16},
                        .Align = alTop,
                        .Caption = "Title",
                        .Alignment = taCenter,
                        .Color = clBackground,
                        .Font = TFont{.Height = -13, .Bold = true, .Color = clWhite}});
    Picture =
        new TImage(this, Panel, {.Bounds = {16, 32, 10, 10}, .AutoSize = true, .Jpeg = picture});
    Ok = new TButton(this, Panel,
                     {.Bounds = {80, 40, 75, 25},
                      .Caption = "OK",
                      .Default = true,
                      .ModalResult = mrOk,
                      .TabOrder = 0,
                      .OnClick = [this](TObject*) {
                        if (failOk) throw Exception("The button failed");
                      }});
    Cancel = new TButton(this, Panel,
                         {.Bounds = {80, 70, 75, 25},
                          .Caption = "Cancel",
                          .Cancel = true,
                          .ModalResult = mrCancel,
                          .TabOrder = 1});
  }

  TButton* Help;
  TPanel* Panel;
  TLabel* Title;
  TImage* Picture;
  TButton* Ok;
  TButton* Cancel;
  int helpClicks = 0;
  bool failOk = false;
};

// The same form with its picture cut off after 200 bytes.
class TCorruptPictureForm : public TTestForm {
 public:
  explicit TCorruptPictureForm(TComponent* AOwner) : TTestForm(AOwner, kCorruptPicture) {}
};

// The form library alone, running one form of the class.
template <class Form>
class FormTest : public PlatformTest {
 protected:
  void Start() {
    os.Start([this](platform::Platform& platform) {
      new TApplication(platform);
      Application->SetTitle("Dusktray");
      Application->CreateForm(form);
      Application->ShowMainForm = false;
      Application->Run();
      EndProgram();
      return 0;
    });
  }
  void ShowModal() {
    os.Do([this] { result = form->ShowModal(); });
    os.Settle();
  }
  void End() {
    os.Do([] { Application->Terminate(); });
    os.Settle();
    ASSERT_TRUE(os.Ended());
  }

  Form* form = nullptr;
  int result = -1;
};

using ControlsTest = FormTest<TTestForm>;
using CorruptPictureTest = FormTest<TCorruptPictureForm>;

TEST_F(ControlsTest, PanelPaintsItsBevelsAndFaceAndTheLabelAndPictureOnIt) {
  Start();
  os.Do([this] { form->Show(); });
  os.Settle();

  const fake::Surface& panel = os.WindowOf(os.Handle("TPanel")).surface;
  ASSERT_EQ(panel.width, 190);
  // Outer raised ring, two pixels: light top and left, dark bottom and right.
  for (int ring : {0, 1}) {
    EXPECT_EQ(panel.At(60, ring), kLight);
    EXPECT_EQ(panel.At(ring, 60), kLight);
    EXPECT_EQ(panel.At(60, 119 - ring), kDark);
    EXPECT_EQ(panel.At(189 - ring, 60), kDark);
  }
  EXPECT_EQ(panel.At(0, 119), kDark) << "the bottom edge runs to the left corner";
  // Inner lowered ring: the other way round.
  for (int ring : {2, 3}) {
    EXPECT_EQ(panel.At(60, ring), kDark);
    EXPECT_EQ(panel.At(ring, 60), kDark);
    EXPECT_EQ(panel.At(60, 119 - ring), kLight);
    EXPECT_EQ(panel.At(189 - ring, 60), kLight);
  }
  EXPECT_EQ(panel.At(170, 100), kFace);

  // The title strip is aligned inside the frame, filled in its colour, with its text on it.
  EXPECT_EQ(panel.At(4, 4), kBackground);
  EXPECT_EQ(panel.At(185, 19), kBackground);
  EXPECT_EQ(panel.At(185, 20), kFace);
  ASSERT_EQ(os.Texts().size(), 1u);
  const fake::DrawnText& title = os.Texts().front();
  EXPECT_EQ(title.text, "Title");
  EXPECT_EQ(title.window, os.Handle("TPanel"));
  EXPECT_EQ(title.rect, (platform::Rect{4, 4, 186, 20}));
  EXPECT_EQ(title.format, DT_EXPANDTABS | DT_CENTER);
  EXPECT_EQ(title.font.face, "MS Sans Serif");
  EXPECT_EQ(title.font.height, -13);
  EXPECT_TRUE(title.font.bold);
  EXPECT_EQ(title.textColor, 0xFFFFFFu);
  EXPECT_EQ(title.bkMode, TRANSPARENT);

  // The picture sized itself and is drawn pixel for pixel.
  forms::JpegPicture decoded = *forms::DecodeJpeg(kWarning).picture;
  for (int y = 0; y < decoded.height; ++y) {
    for (int x = 0; x < decoded.width; ++x) {
      ASSERT_EQ(panel.At(16 + x, 32 + y), decoded.pixels[y * decoded.width + x] & 0xFFFFFF);
    }
  }
  EXPECT_EQ(panel.At(16 + decoded.width, 32), kFace);

  // The buttons use the form's font.
  const fake::Window& ok = os.WindowOf(Button("OK"));
  EXPECT_TRUE(InOrder(os.Calls(), {Call("CreateFontA", Quoted("MS Sans Serif"), -11, "normal")}));
  EXPECT_NE(ok.font, platform::Hfont{});
  End();
}

TEST_F(ControlsTest, NewCaptionRepaintsOnlyTheLabel) {
  Start();
  os.Do([this] { form->Show(); });
  os.Settle();
  os.ClearCalls();
  os.Do([this] { form->Title->SetCaption("Other"); });
  os.Settle();
  EXPECT_EQ(os.CallsTo({"InvalidateRect", "BeginPaint"}),
            (std::vector<std::string>{Call("InvalidateRect", "TPanel", 4, 4, 186, 20, false),
                                      Call("BeginPaint", "TPanel")}));
  EXPECT_EQ(os.Texts().back().text, "Other");
  End();
}

// A label or button placed on any form is read aloud without a line of the form's own: in reading
// order, a picture without a name and a hidden label passed over.
TEST_F(ControlsTest, ScreenReaderMeetsEveryControlInReadingOrder) {
  Start();
  os.Do([this] {
    new TLabel(form, form->Panel, {.Bounds = {8, 40, 40, 13}, .Caption = "Beside"});
    new TLabel(form, form->Panel, {.Bounds = {100, 30, 40, 13}, .Caption = "Above"});
    auto* hidden = new TLabel(form, form->Panel, {.Bounds = {8, 90, 40, 13}, .Caption = "Hidden"});
    hidden->SetVisible(false);
    form->Show();
  });
  os.Settle();
  os.ReadAccessible(os.Handle("TTestForm"));
  os.Settle();
  EXPECT_EQ(Outline(os.ReadAloud(os.Handle("TTestForm"))),
            (std::vector<std::string>{
                "dialog @0,0,300,200",
                "  pane @10,10,200,130",
                "    text \"Title\" readonly @14,14,196,30",
                "    text \"Above\" readonly @110,40,150,53",
                "    text \"Beside\" readonly @18,50,58,63",
                "    button \"OK\" focusable Press @90,50,165,75",
                "    button \"Cancel\" focusable Press @90,80,165,105",
                "  button \"Help\" focusable focused default Press @210,10,285,35",
            }));

  constexpr std::size_t kHelpPlace = 7;
  os.AccessibleAction(os.Handle("TTestForm"), kHelpPlace);
  os.Settle();
  EXPECT_EQ(form->helpClicks, 1);
  End();
}

TEST_F(ControlsTest, EveryDrawingObjectAndContextIsGivenBack) {
  Start();
  os.Do([this] { form->Show(); });
  os.Settle();
  End();
  EXPECT_EQ(os.GdiObjectCount(), 0);
  EXPECT_EQ(os.DcCount(), 0);
}

TEST_F(CorruptPictureTest, IsReportedAndTheFormWorksWithout) {
  Start();
  ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
  ASSERT_TRUE(ErrorBoxShows("Premature end of JPEG file."));
  os.AnswerMessageBox();
  os.Settle();

  ShowModal();
  os.PressKey(VK_ESCAPE);
  os.Settle();
  EXPECT_EQ(result, mrCancel);
  EXPECT_TRUE(os.CallsTo({"SetDIBitsToDevice"}).empty());
  End();
}

TEST_F(ControlsTest, TabGoesThroughTheButtonsInTabOrderIntoThePanelAndRoundAgain) {
  Start();
  os.Do([this] { form->Show(); });
  os.Settle();
  // The focused button wears the default button's frame, since Enter presses it.
  auto looksDefault = [this] {
    std::vector<platform::Hwnd> buttons;
    for (const char* caption : {"Help", "OK", "Cancel"}) {
      if (ButtonType(caption) == BS_DEFPUSHBUTTON) {
        buttons.push_back(Button(caption));
      }
    }
    return buttons;
  };
  std::vector<platform::Hwnd> visited{os.Focus()};
  EXPECT_EQ(looksDefault(), std::vector{os.Focus()});
  for (int i = 0; i < 3; ++i) {
    os.PressKey(VK_TAB);
    os.Settle();
    visited.push_back(os.Focus());
    EXPECT_EQ(looksDefault(), std::vector{os.Focus()});
  }
  EXPECT_EQ(visited, (std::vector<platform::Hwnd>{Button("Help"), Button("OK"), Button("Cancel"),
                                                  Button("Help")}));
  // With the focus on no button, the default one looks it.
  os.Do([this] { os::OS().SetFocus(form->Handle()); });
  os.Settle();
  EXPECT_EQ(looksDefault(), std::vector{Button("OK")});
  End();
}

TEST_F(ControlsTest, SpaceAndClicksPressAButtonAndAClickTakesTheFocus) {
  Start();
  os.Do([this] { form->Show(); });
  os.Settle();
  ASSERT_EQ(os.Focus(), Button("Help"));
  os.PressKey(fake::VK_SPACE);
  os.Settle();
  EXPECT_EQ(form->helpClicks, 1);
  os.Do([this] { form->Hide(); });
  os.Settle();

  ShowModal();
  os.Click(Button("Cancel"));
  os.Settle();
  EXPECT_EQ(result, mrCancel);
  ShowModal();
  EXPECT_EQ(os.Focus(), Button("Cancel")) << "the focus comes back where it was left";
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_EQ(result, mrCancel) << "Enter presses the focused button";
  End();
}

TEST_F(ControlsTest, EnterOutsideAnyButtonPressesTheDefaultAndEscTheCancelButton) {
  Start();
  ShowModal();
  os.Do([this] { os::OS().SetFocus(form->Handle()); });
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_EQ(result, mrOk);
  ShowModal();
  os.PressKey(VK_ESCAPE);
  os.Settle();
  EXPECT_EQ(result, mrCancel);
  End();
}

TEST_F(ControlsTest, ErrorOfAButtonPressedByAKeyIsReportedAndTheProgramGoesOn) {
  Start();
  ShowModal();
  os.Do([this] {
    form->failOk = true;
    form->Ok->SetFocus();
  });
  os.PressKey(VK_RETURN);
  os.Settle();
  ASSERT_TRUE(ErrorBoxShows("The button failed."));
  os.AnswerMessageBox();
  os.Settle();
  EXPECT_EQ(result, mrOk) << "the modal result was set before the handler ran";
  End();
}

// At 120 pixels per inch the form's -11 font becomes -14, whose text height of 16 against the
// designed 13 scales the layout; pictures that size themselves keep their own size.
TEST_F(ControlsTest, OtherDensityScalesFontsPositionsAndSizes) {
  os.pixelsPerInch = 120;
  Start();
  os.Do([this] { form->Show(); });
  os.Settle();
  const fake::Window& panel = os.WindowOf(os.Handle("TPanel"));
  EXPECT_EQ(panel.params.x, 12);
  EXPECT_EQ(panel.params.width, MulDiv(200, 16, 13) - 12);
  const fake::Window& ok = os.WindowOf(Button("OK"));
  EXPECT_EQ(ok.params.x, MulDiv(80, 16, 13));
  EXPECT_EQ(os.Texts().front().font.height, -16);
  EXPECT_TRUE(InOrder(os.Calls(), {Call("CreateFontA", Quoted("MS Sans Serif"), -14, "normal")}));
  os.Do([this] {
    EXPECT_EQ(form->Picture->Width(), 41);
    EXPECT_EQ(form->Picture->Left(), MulDiv(16, 16, 13));
  });
  End();
}

// The test form shown on a platform of its own whose screen is at `pixelsPerInch`, then laid out
// at each of `densities` in turn: what it shows first and after each.
std::vector<std::vector<std::string>> ShownAt(int pixelsPerInch,
                                              const std::vector<int>& densities) {
  fake::FakePlatform os;
  os.pixelsPerInch = pixelsPerInch;
  TTestForm* form = nullptr;
  os.Start([&form](platform::Platform& platform) {
    new TApplication(platform);
    Application->CreateForm(form);
    Application->ShowMainForm = false;
    Application->Run();
    EndProgram();
    return 0;
  });
  os.Do([&form] { form->Show(); });
  os.Settle();
  const std::vector<platform::Hwnd> windows{os.Handle("TTestForm"), os.Handle("BUTTON", "Help"),
                                            os.Handle("TPanel"), os.Handle("BUTTON", "OK"),
                                            os.Handle("BUTTON", "Cancel")};
  std::vector<std::vector<std::string>> shown{Drawn(os, windows)};
  for (int density : densities) {
    os.Do([&form, density] { form->ScaleTo(density); });
    os.Settle();
    shown.push_back(Drawn(os, windows));
  }
  os.Do([] { Application->Terminate(); });
  os.Settle();
  EXPECT_TRUE(os.Ended());
  EXPECT_EQ(os.GdiObjectCount(), 0) << "a font of a density left behind";
  return shown;
}

// The layout is a function of the density: laid out there later, the form shows what it shows
// when made there, fonts, pictures and all, and back at the first density what it showed first.
class DensityTest : public testing::TestWithParam<int> {};

TEST_P(DensityTest, AFormLaidOutAtADensityShowsWhatItShowsWhenMadeThere) {
  const int density = GetParam();
  const std::vector<std::string> madeThere = ShownAt(density, {}).front();
  const std::vector<std::vector<std::string>> shown = ShownAt(96, {density, 96, density});
  EXPECT_NE(shown[0], madeThere) << "else nothing would be scaled";
  EXPECT_EQ(shown[1], madeThere);
  EXPECT_EQ(shown[2], shown[0]);
  EXPECT_EQ(shown[3], madeThere);
}

INSTANTIATE_TEST_SUITE_P(PixelDensities, DensityTest, testing::Values(120, 144, 192));

// The application object frees a form that it still owns while the form can still reach the
// platform: the form's window goes before the application's own.
TEST_F(ControlsTest, TheApplicationFreesTheFormsItStillOwns) {
  os.Start([this](platform::Platform& platform) {
    new TApplication(platform);
    Application->CreateForm(form);
    form->Show();
    delete Application;
    return 0;
  });
  ASSERT_EQ(os.ExitCode(), 0);
  const std::vector<std::string> destroyed = os.CallsTo({"DestroyWindow"});
  EXPECT_TRUE(InOrder(destroyed,
                      {Call("DestroyWindow", "TTestForm"), Call("DestroyWindow", "TApplication")}));
}

TEST(MulDiv, RoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(-11, 120, 96), -14);
  EXPECT_EQ(MulDiv(10, 16, 13), 12);
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
  EXPECT_EQ(MulDiv(7, 1, 0), -1);
}

}  // namespace
