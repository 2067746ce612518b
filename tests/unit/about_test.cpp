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

// A desk for the About dialog: the system's DPI, which Windows fixes at sign-in; each monitor's
// now, the primary's first and then that of a second monitor right of it; whether Windows runs the
// program system-aware, and whether the per-monitor calls are missing, or one of them fails.
struct Desk {
  int pixelsPerInch = 96;
  std::vector<int> monitorDpis;
  bool systemAware = false;
  bool callsMissing = false;
  std::string failing;
};

// Windows moves the dialog to a monitor of this DPI and suggests this top-left corner, with the
// old size scaled by the ratio of the DPIs; or, where it asks the size first (Windows 10 1703 on),
// with the size the dialog answers.
struct Move {
  int dpi;
  platform::Point at;
  bool asked = false;
};

struct Shown {
  std::vector<std::string> drawn;
  platform::Point at;  // the window's top-left corner
  platform::Size size;
  // For a move that was asked: the answer, and what the dialog showed between it and the move,
  // with the platform's calls that changed a window meanwhile.
  std::optional<platform::Size> answered;
  std::vector<std::string> drawnWhenAsked;
  std::vector<std::string> changesWhenAsked;
};

// The About dialog shown on a desk of its own, then moved by Windows as each move says: what it
// shows first and after each move.
std::vector<Shown> AboutShown(const Desk& desk, const std::vector<Move>& moves = {}) {
  fake::FakePlatform os;
  os.pixelsPerInch = desk.pixelsPerInch;
  os.otherMonitors = {{1024, 0, 2048, 768}};
  os.monitorDpis = desk.monitorDpis;
  os.systemAware = desk.systemAware;
  os.perMonitorCallsMissing = desk.callsMissing;
  if (!desk.failing.empty()) os.failingCalls.emplace(desk.failing, 0);
  os.Start(DusktrayMain);
  os.TrayMouse(WM_RBUTTONUP);
  os.ChooseMenu({"About"});
  os.Settle();
  const platform::Hwnd dialog = os.Handle("TAboutBox");
  const std::vector<platform::Hwnd> windows{dialog, os.Handle("TPanel"), os.Handle("BUTTON", "OK")};
  std::vector<Shown> shown;
  auto look = [&](Shown seen) {
    const platform::WindowParams& at = os.WindowOf(dialog).params;
    seen.drawn = Drawn(os, windows);
    seen.at = {at.x, at.y};
    seen.size = {at.width, at.height};
    shown.push_back(std::move(seen));
  };
  look({});
  int dpi = os.WindowOf(dialog).dpi;
  for (const Move& move : moves) {
    const platform::WindowParams& at = os.WindowOf(dialog).params;
    Shown seen;
    platform::Size size{at.width * move.dpi / dpi, at.height * move.dpi / dpi};
    if (move.asked) {
      os.ClearCalls();
      os.AskDpiScaledSize(dialog, move.dpi, seen.answered);
      os.Settle();
      seen.changesWhenAsked = os.CallsTo({"SetWindowPos", "SendMessageA", "InvalidateRect"});
      seen.drawnWhenAsked = Drawn(os, windows);
      size = seen.answered.value_or(size);
    }
    os.ChangeDpi(dialog, move.dpi,
                 {move.at.x, move.at.y, move.at.x + size.cx, move.at.y + size.cy});
    os.Settle();
    dpi = move.dpi;
    look(std::move(seen));
  }
  os.TrayMouse(WM_RBUTTONUP);
  os.ChooseMenu({"Exit"});
  os.Settle();
  EXPECT_TRUE(os.Ended());
  EXPECT_EQ(os.GdiObjectCount(), 0) << "a font of a density left behind";
  return shown;
}

class AboutDensityTest : public testing::TestWithParam<int> {};

// The dialog follows WM_DPICHANGED: laid out at the new density where Windows suggests, its size
// the layout's own, and back on the first monitor as it was.
TEST_P(AboutDensityTest, MovedToAMonitorOfAnotherScaleItIsAsMadeThereAndBackAsItWas) {
  const int density = GetParam();
  const Shown madeThere = AboutShown({.pixelsPerInch = density}).front();
  const std::vector<Shown> moved =
      AboutShown({.monitorDpis = {96, density}},
                 {{density, {1100, 100}}, {96, {200, 150}}, {density, {1110, 90}}});
  EXPECT_NE(moved[0].drawn, madeThere.drawn) << "else nothing would be scaled";
  EXPECT_EQ(moved[1].drawn, madeThere.drawn);
  EXPECT_EQ(moved[1].at, (platform::Point{1100, 100}));
  EXPECT_EQ(moved[2].drawn, moved[0].drawn);
  EXPECT_EQ(moved[2].at, (platform::Point{200, 150}));
  EXPECT_EQ(moved[3].drawn, madeThere.drawn);
  EXPECT_EQ(moved[3].at, (platform::Point{1110, 90}));
}

// Windows 10 1703 and later ask the dialog its size at the new DPI before they move it there: it
// answers the size it has when made at that density, from its design, the dialog left as it is
// meanwhile, and then takes the rectangle suggested of that size whole. The same on the way back.
TEST_P(AboutDensityTest, AskedItsSizeAtAnotherScaleItAnswersItsSizeWhenMadeThere) {
  const int density = GetParam();
  const Shown madeThere = AboutShown({.pixelsPerInch = density}).front();
  const Shown madeAt96 = AboutShown({}).front();
  const std::vector<Shown> moved = AboutShown(
      {.monitorDpis = {96, density}}, {{density, {1100, 100}, true}, {96, {200, 150}, true}});
  ASSERT_NE(madeThere.size, madeAt96.size) << "else nothing would be scaled";
  EXPECT_EQ(moved[1].answered, madeThere.size);
  EXPECT_EQ(moved[1].drawnWhenAsked, moved[0].drawn);
  EXPECT_EQ(moved[1].changesWhenAsked, std::vector<std::string>{});
  EXPECT_EQ(moved[1].drawn, madeThere.drawn);
  EXPECT_EQ(moved[1].at, (platform::Point{1100, 100}));
  EXPECT_EQ(moved[2].answered, madeAt96.size);
  EXPECT_EQ(moved[2].drawnWhenAsked, moved[1].drawn);
  EXPECT_EQ(moved[2].changesWhenAsked, std::vector<std::string>{});
  EXPECT_EQ(moved[2].drawn, moved[0].drawn);
  EXPECT_EQ(moved[2].at, (platform::Point{200, 150}));
}

// Asked its size where its text cannot be measured, the dialog leaves the size to Windows and
// tells nothing: WM_DPICHANGED, which lays it out, is where a failure is told.
TEST(AboutAskedItsSize, WhereItsTextCannotBeMeasuredItLeavesTheSizeToWindows) {
  fake::FakePlatform os;
  os.Start(DusktrayMain);
  os.TrayMouse(WM_RBUTTONUP);
  os.ChooseMenu({"About"});
  os.Settle();
  os.failingCalls.emplace(Call("GetDC", "NULL"), fake::FakePlatform::Failing(0, 1));
  os.ClearCalls();
  std::optional<platform::Size> answered;
  os.AskDpiScaledSize(os.Handle("TAboutBox"), 144, answered);
  os.Settle();
  EXPECT_EQ(answered, std::nullopt);
  EXPECT_EQ(os.MessageBoxes().size(), 0u);
  EXPECT_EQ(os.CallsTo({"GetDC"}), (std::vector<std::string>{Call("GetDC", "NULL")}));
  os.TrayMouse(WM_RBUTTONUP);
  os.ChooseMenu({"Exit"});
  os.Settle();
  EXPECT_TRUE(os.Ended());
}

// The primary monitor's scale changed since sign-in: the dialog is drawn at the monitor's from its
// first painting, never at the system's.
TEST_P(AboutDensityTest, ShownOnAMonitorOfAnotherScaleItIsDrawnAtThatScaleFromTheStart) {
  const int density = GetParam();
  fake::FakePlatform os;
  os.monitorDpis = {density};
  os.Start(DusktrayMain);
  os.ClearCalls();  // start-up measures the texts at the system's DPI
  os.TrayMouse(WM_RBUTTONUP);
  os.ChooseMenu({"About"});
  os.Settle();
  ASSERT_FALSE(os.Texts().empty());
  for (const fake::DrawnText& text : os.Texts()) {
    EXPECT_EQ(text.font.height, forms::MulDiv(-11, density, 96)) << text.text;
  }
  for (const std::string& call : os.CallsTo({"CreateFontA"})) {
    EXPECT_EQ(call.find(", -11, "), std::string::npos) << call;
  }
  os.TrayMouse(WM_RBUTTONUP);
  os.ChooseMenu({"Exit"});
  os.Settle();
  ASSERT_TRUE(os.Ended());
}

INSTANTIATE_TEST_SUITE_P(PixelDensities, AboutDensityTest, testing::Values(120, 144, 192));

// Where Windows runs the program system-aware, with or without the per-monitor calls, or one of
// them fails there, the dialog is what it always was: at the system's DPI, whatever the monitors'
// are now.
TEST(AboutOnOlderWindows, TheDialogIsAtTheSystemsDpiAsEver) {
  const struct {
    Desk desk;
    int asMadeAt;
  } kCases[] = {
      {{.monitorDpis = {144, 144}, .callsMissing = true}, 96},
      {{.monitorDpis = {144, 144}, .systemAware = true}, 96},
      {{.monitorDpis = {144, 144}, .systemAware = true, .failing = "GetDpiForMonitor"}, 96},
      {{.pixelsPerInch = 144, .callsMissing = true}, 144},
      {{.pixelsPerInch = 144, .systemAware = true}, 144},
      {{.pixelsPerInch = 144, .systemAware = true, .failing = "GetSystemMetricsForDpi"}, 144},
      {{.pixelsPerInch = 144, .systemAware = true, .failing = "AdjustWindowRectExForDpi"}, 144},
      {{.pixelsPerInch = 144, .systemAware = true, .failing = "GetDpiForWindow"}, 144},
  };
  for (const auto& [desk, asMadeAt] : kCases) {
    SCOPED_TRACE(Arg(desk.pixelsPerInch) + (desk.callsMissing ? " calls missing" : "") +
                 (desk.systemAware ? " system-aware" : "") + " " + desk.failing);
    EXPECT_EQ(AboutShown(desk).front().drawn,
              AboutShown({.pixelsPerInch = asMadeAt}).front().drawn);
  }
}

}  // namespace
