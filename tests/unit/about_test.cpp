// The About dialog: its layout, showing and hiding it, the home-page button and the end of the
// program while it is open.
#include "about/about.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>

#include "forms/jpeg.h"
#include "program_fixture.h"

extern const unsigned char logo_jpg[];
extern const std::size_t logo_jpg_size;

using namespace platform::win;

namespace {

const std::string kShellCall = ShellOpenCall("NULL", "https://www.vernwood.example/dusktray");
// The fake's dialog frame round a 337 x 175 client area: 3 pixels a side and a 19-pixel caption.
constexpr int kWindowWidth = 343;
constexpr int kWindowHeight = 200;
// The middle of the Homepage button, in the dialog's client area.
constexpr platform::Point kHomepage{292, 124};

class AboutTest : public ProgramTest {
 protected:
  void ShowAbout() { Choose({"About"}); }
  platform::Hwnd Dialog() const { return os.Handle("TAboutBox"); }
  platform::Hwnd Ok() const { return Button("OK"); }
  bool Shown() const { return os.WindowOf(Dialog()).visible; }
  void Press(std::uintptr_t key) {
    os.PressKey(key);
    os.Settle();
  }
  // The left mouse button goes down or up at a point of the dialog's client area.
  void Mouse(std::uint32_t message, platform::Point at) {
    os.Post(Dialog(), message, 0, at.y << 16 | at.x);
    os.Settle();
  }
};

TEST_F(AboutTest, DialogIsLaidOutAsItsLayoutSays) {
  Start();
  ShowAbout();

  const fake::Window& dialog = os.WindowOf(Dialog());
  EXPECT_EQ(dialog.params.title, "About Dusktray");
  EXPECT_EQ(dialog.params.style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
            WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(dialog.params.exStyle, WS_EX_DLGMODALFRAME);
  EXPECT_EQ(os.ClientRect(Dialog()), (platform::Rect{0, 0, 337, 175}));
  EXPECT_EQ(os.IconName(dialog.icon), "MAINICON 32x32") << "the program icon";

  // The panel: lowered outside, raised inside.
  const fake::Surface& panel = os.WindowOf(os.Handle("TPanel")).surface;
  ASSERT_EQ(panel.width, 241);
  ASSERT_EQ(panel.height, 161);
  EXPECT_EQ(panel.At(100, 0), kDark);
  EXPECT_EQ(panel.At(100, 1), kLight);
  EXPECT_EQ(panel.At(100, 160), kLight);
  EXPECT_EQ(panel.At(100, 159), kDark);

  // The program icon stretched to 32 x 32 and the logo pixel for pixel, both on the panel.
  ASSERT_FALSE(os.CallsTo({"DrawIconEx"}).empty());
  EXPECT_TRUE(os.CallsTo({"DrawIconEx"}).back().ends_with(", 8, 8, MAINICON 32x32, 32, 32)"))
      << os.CallsTo({"DrawIconEx"}).back();
  forms::JpegPicture logo =
      *forms::DecodeJpeg(std::span<const std::uint8_t>(logo_jpg, logo_jpg_size)).picture;
  ASSERT_EQ(logo.width, 114);
  ASSERT_EQ(logo.height, 26);
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) {
      ASSERT_EQ(panel.At(48 + x, 8 + y), logo.pixels[y * logo.width + x] & 0xFFFFFF);
    }
  }

  // The labels take their text's size: in the fake, n characters of the -11 font are n * 11 / 2
  // pixels wide and 13 high; a line takes one column more for the ink of its last character.
  struct Expected {
    const char* text;
    platform::Rect rect;
    std::uint32_t format;
  };
  const Expected kLabels[] = {
      {"Version:1.0", {168, 16, 168 + 11 * 11 / 2 + 1, 16 + 13}, DT_EXPANDTABS},
      {"Copyright \xA9 2026 Vernwood", {8, 48, 8 + 25 * 11 / 2 + 1, 48 + 13}, DT_EXPANDTABS},
      {"Comments", {8, 72, 8 + 8 * 11 / 2, 72 + 13}, DT_EXPANDTABS | DT_WORDBREAK},
  };
  for (const Expected& label : kLabels) {
    auto drawn = std::find_if(os.Texts().begin(), os.Texts().end(),
                              [&](const fake::DrawnText& t) { return t.text == label.text; });
    ASSERT_NE(drawn, os.Texts().end()) << label.text;
    EXPECT_EQ(drawn->window, os.Handle("TPanel")) << label.text;
    EXPECT_EQ(drawn->rect, label.rect) << label.text;
    EXPECT_EQ(drawn->format, label.format) << label.text;
    EXPECT_EQ(drawn->font.face, "MS Sans Serif");
    EXPECT_EQ(drawn->font.height, -11);
  }

  // Homepage: a button face drawn on the dialog itself, its caption centred inside the frame.
  const fake::Surface& client = os.WindowOf(Dialog()).surface;
  EXPECT_EQ(client.At(255, 112), kLight);
  EXPECT_EQ(client.At(329, 136), kBlack);
  auto homepage = std::find_if(os.Texts().begin(), os.Texts().end(),
                               [](const fake::DrawnText& t) { return t.text == "Homepage"; });
  ASSERT_NE(homepage, os.Texts().end());
  EXPECT_EQ(homepage->window, Dialog());
  EXPECT_EQ(homepage->rect, (platform::Rect{257, 114, 328, 135}));
  EXPECT_EQ(homepage->format, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  // OK is the default button and the only control that takes the focus.
  const fake::Window& ok = os.WindowOf(Ok());
  EXPECT_EQ(ButtonType("OK"), BS_DEFPUSHBUTTON);
  EXPECT_EQ((platform::Rect{ok.params.x, ok.params.y, ok.params.width, ok.params.height}),
            (platform::Rect{255, 140, 75, 25}));
  EXPECT_EQ(os.Focus(), Ok());
  Press(VK_TAB);
  EXPECT_EQ(os.Focus(), Ok());
  Exit();
}

// In a TrueType font a line's last character can put ink beyond its advance, which DrawText's
// measure leaves out: a label that takes its text's width takes that ink in too, as far as the
// character's C width says and one column at least, or the rectangle it is drawn in cuts the
// letter ("Vernwooc"). A wrapped label keeps the width it is given.
TEST_F(AboutTest, ALabelTakesInTheInkOfItsLastCharacter) {
  os.charTrailingWidths = {{'d', -2}, {'0', -1}, {'s', -3}};
  Start();
  ShowAbout();
  const std::pair<const char*, platform::Rect> kLabels[] = {
      {"Version:1.0", {168, 16, 168 + 11 * 11 / 2 + 1, 16 + 13}},
      {"Copyright \xA9 2026 Vernwood", {8, 48, 8 + 25 * 11 / 2 + 2, 48 + 13}},
      {"Comments", {8, 72, 8 + 8 * 11 / 2, 72 + 13}},
  };
  for (const auto& [text, rect] : kLabels) {
    auto drawn = std::find_if(os.Texts().begin(), os.Texts().end(),
                              [&](const fake::DrawnText& t) { return t.text == text; });
    ASSERT_NE(drawn, os.Texts().end()) << text;
    EXPECT_EQ(drawn->rect, rect) << text;
  }
  Exit();
}

TEST_F(AboutTest, OneDialogCentredAtFirstThenWhereTheUserLeftIt) {
  Start();
  ShowAbout();
  platform::Hwnd dialog = Dialog();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(os.WindowOf(dialog).params.x, (1024 - kWindowWidth) / 2);
  EXPECT_EQ(os.WindowOf(dialog).params.y, (768 - kWindowHeight) / 2);

  // Chosen again while open: only brought to the front.
  os.ClearCalls();
  ShowAbout();
  EXPECT_TRUE(os.CallsTo({"CreateWindowExA", "ShowWindow", "SetWindowPos"}).empty());
  EXPECT_EQ(os.CallsTo({"SetForegroundWindow"}).back(), Call("SetForegroundWindow", "TAboutBox"));
  EXPECT_EQ(os.Foreground(), dialog);

  os.Drag(dialog, {40, 50});
  os.Click(Ok());
  os.Settle();
  ASSERT_FALSE(Shown());
  ShowAbout();
  EXPECT_EQ(Dialog(), dialog) << "the same window, shown again";
  EXPECT_TRUE(Shown());
  EXPECT_EQ(os.WindowOf(dialog).params.x, 40);
  EXPECT_EQ(os.WindowOf(dialog).params.y, 50);
  EXPECT_EQ(os.Foreground(), dialog);
  EXPECT_EQ(os.Focus(), Ok());
  Exit();
}

TEST_F(AboutTest, OkEnterAndTheCloseBoxHideItWhileEscDoesNothing) {
  Start();
  const std::pair<const char*, std::function<void()>> kWays[] = {
      {"OK clicked", [this] { os.Click(Ok()); }},
      {"Enter", [this] { os.PressKey(VK_RETURN); }},
      {"the close box", [this] { os.CloseBox(Dialog()); }},
  };
  for (const auto& [way, close] : kWays) {
    ShowAbout();
    Press(VK_ESCAPE);
    EXPECT_TRUE(Shown()) << "Esc before " << way;
    close();
    os.Settle();
    EXPECT_FALSE(Shown()) << way;
    EXPECT_NE(Dialog(), platform::Hwnd{}) << way << ": hidden, not destroyed";
  }
  Exit();
}

TEST_F(AboutTest, HomepageAsksTheShellOnEveryClickAndTheDialogStays) {
  Start();
  ShowAbout();
  os.ClearCalls();
  os.Click(Dialog(), kHomepage);
  os.Settle();
  // No program for the address: nothing is reported.
  os.shellExecuteResult = fake::ERROR_FILE_NOT_FOUND;
  os.Click(Dialog(), kHomepage);
  os.Settle();
  EXPECT_EQ(os.CallsTo({"ShellExecuteA"}), (std::vector<std::string>{kShellCall, kShellCall}));
  EXPECT_TRUE(os.MessageBoxes().empty());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(os.Focus(), Ok()) << "the button never takes the focus";
  EXPECT_EQ(os.Capture(), platform::Hwnd{});
  Press(VK_RETURN);
  EXPECT_FALSE(Shown()) << "Enter still presses OK";
  Exit();
}

TEST_F(AboutTest, HomepageLooksPressedWhileHeldAndAReleaseElsewhereOpensNothing) {
  Start();
  ShowAbout();
  os.ClearCalls();
  Mouse(WM_LBUTTONDOWN, kHomepage);
  EXPECT_EQ(os.Capture(), Dialog());
  EXPECT_EQ(os.WindowOf(Dialog()).surface.At(255, 112), kBlack) << "sunken";
  Mouse(WM_LBUTTONUP, {100, 300});  // outside the dialog, which holds the mouse meanwhile
  EXPECT_EQ(os.Capture(), platform::Hwnd{});
  EXPECT_EQ(os.WindowOf(Dialog()).surface.At(255, 112), kLight) << "raised again";
  EXPECT_TRUE(os.CallsTo({"ShellExecuteA"}).empty());

  // A press elsewhere on the dialog is no press of the button.
  Mouse(WM_LBUTTONDOWN, {300, 50});
  Mouse(WM_LBUTTONUP, kHomepage);
  EXPECT_TRUE(os.CallsTo({"ShellExecuteA"}).empty());
  Exit();
}

TEST_F(AboutTest, MenuAndHotKeysKeepWorkingWhileItIsOpen) {
  Start();
  ShowAbout();
  os.ClearCalls();
  os.PressHotKey(MOD_ALT, kScreenSaverKey.digit);
  os.Settle();
  EXPECT_EQ(os.Calls().back(), kScreenSaverAsked);
  Choose({"Options", "Show Warnings"});
  EXPECT_TRUE(os.Value(kOptionsKey, "SetMenu").has_value());
  EXPECT_TRUE(Shown());
  Exit();
}

// The confirmation screen takes the dialog's input for as long as it is up: neither a click on OK
// nor the close box nor Enter reaches the dialog behind it, and afterwards the dialog works again.
TEST_F(AboutTest, TheConfirmationScreenDisablesItWhileItIsUp) {
  Start();
  ShowAbout();
  os.ClearCalls();
  os.PressHotKey(MOD_ALT, kShutDownKey.digit);
  os.Settle();
  ASSERT_TRUE(os.WindowOf(os.Handle("TForm3")).visible);
  EXPECT_TRUE(InOrder(os.Calls(), {Call("EnableWindow", "TAboutBox", false),
                                   Call("ShowWindow", "TForm3", SW_SHOWMAXIMIZED)}));
  EXPECT_FALSE(os.WindowOf(Dialog()).enabled);
  EXPECT_TRUE(os.WindowOf(os.Handle(kIconWindow)).enabled) << "the icon's window stays live";

  os.Click(Ok());
  os.CloseBox(Dialog());
  os.Settle();
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(os.WindowOf(os.Handle("TForm3")).visible);

  os.PressKey(VK_ESCAPE);  // the screen's Cancel
  os.Settle();
  EXPECT_FALSE(os.WindowOf(os.Handle("TForm3")).visible);
  EXPECT_TRUE(InOrder(os.Calls(), {Call("ShowWindow", "TForm3", SW_HIDE),
                                   Call("EnableWindow", "TAboutBox", true)}));
  EXPECT_TRUE(os.WindowOf(Dialog()).enabled);
  os.Click(Ok());
  os.Settle();
  EXPECT_FALSE(Shown());
  Exit();
}

// About chosen while the screen is up, with the dialog hidden or already open: the dialog shows
// disabled behind the screen, which keeps the keyboard, and works again once the screen is gone.
class AboutDuringTheScreenTest : public AboutTest, public testing::WithParamInterface<bool> {};

TEST_P(AboutDuringTheScreenTest, ShowsDisabledAndTheScreenKeepsTheKeys) {
  const bool openBefore = GetParam();
  Start();
  if (openBefore) ShowAbout();
  os.PressHotKey(MOD_ALT, kShutDownKey.digit);
  os.Settle();
  const platform::Hwnd screen = os.Handle("TForm3");
  ASSERT_TRUE(os.WindowOf(screen).visible);
  os.ClearCalls();
  ShowAbout();
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(os.WindowOf(Dialog()).enabled);
  if (!openBefore) {
    EXPECT_TRUE(InOrder(os.Calls(), {Call("EnableWindow", "TAboutBox", false),
                                     Call("ShowWindow", "TAboutBox", SW_SHOWNA)}));
  }
  EXPECT_EQ(IndexOf(os.Calls(), Call("SetForegroundWindow", "TAboutBox")), os.Calls().size());
  EXPECT_EQ(os.Foreground(), screen);

  Press(VK_ESCAPE);  // the screen's Cancel
  EXPECT_FALSE(os.WindowOf(screen).visible);
  EXPECT_TRUE(os.CallsTo({"ExitWindowsEx"}).empty());
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(os.WindowOf(Dialog()).enabled);
  ShowAbout();
  EXPECT_EQ(os.Foreground(), Dialog());
  Press(VK_RETURN);
  EXPECT_FALSE(Shown());
  Exit();
}

INSTANTIATE_TEST_SUITE_P(HiddenOrOpen, AboutDuringTheScreenTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Open" : "Hidden";
                         });

// A hidden dialog is left alone: it is enabled, and stays so.
TEST_F(AboutTest, AHiddenDialogIsNotDisabled) {
  Start();
  ShowAbout();
  os.Click(Ok());
  os.PressHotKey(MOD_ALT, kShutDownKey.digit);
  os.Settle();
  ASSERT_TRUE(os.WindowOf(os.Handle("TForm3")).visible);
  EXPECT_TRUE(os.CallsTo({"EnableWindow"}).empty());
  os.PressKey(VK_ESCAPE);
  os.Settle();
  Exit();
}

// Exit or the end of the session while the dialog is open: the dialog is hidden, its destruction
// handler gives back the logo's bitmap before its window goes, and the program ends normally.
class AboutEndTest : public AboutTest, public testing::WithParamInterface<bool> {};

TEST_P(AboutEndTest, ProgramEndsNormallyWithTheDialogOpen) {
  bool sessionEnd = GetParam();
  Start();
  ShowAbout();
  std::uintptr_t logo = 0;
  os.Do([&] { logo = static_cast<std::uintptr_t>(AboutBox->Image1->Picture.Bitmap()->Handle()); });
  os.Settle();
  ASSERT_NE(logo, 0u);
  os.ClearCalls();
  if (sessionEnd) {
    os.EndSession();
    os.Settle();
  } else {
    Exit();
  }

  ASSERT_TRUE(os.Ended());
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(InOrder(
      os.Calls(), {Call("ShowWindow", "TAboutBox", SW_HIDE),
                   Call("DeleteObject", "bitmap" + Arg(logo)), Call("DestroyWindow", "TAboutBox"),
                   Call("RegCloseKey", Quoted(kOptionsKey)), Call("DestroyWindow", "TForm1")}));
  EXPECT_TRUE(os.TrayIcons().empty());
  EXPECT_EQ(os.GdiObjectCount(), 0);
  EXPECT_EQ(os.DcCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(ExitOrSessionEnd, AboutEndTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "SessionEnd" : "Exit";
                         });

}  // namespace
