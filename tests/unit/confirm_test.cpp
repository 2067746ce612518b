// The confirmation screen: its snapshot, its layout, its keys and focus, and what OK asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "confirm/confirm_screen.h"
#include "forms/application.h"
#include "forms/jpeg.h"
#include "program_fixture.h"

extern const unsigned char warning_jpg[];
extern const std::size_t warning_jpg_size;

using namespace platform::win;

namespace {

class ConfirmTest : public ProgramTest {
 protected:
  // Shows the screen with `title` the way a command does, keeping the modal result.
  void ShowScreen(const std::string& title) {
    os.Do([this, title] {
      Form3->SetTitle(title);
      result = Form3->ShowModal();
    });
    os.Settle();
  }
  const fake::Surface& Snapshot() {
    platform::Hbitmap bitmap{};
    os.Do([&] { bitmap = Form3->Image2->Picture.Bitmap()->Handle(); });
    os.Settle();
    return os.BitmapSurface(bitmap);
  }

  // An error of the snapshot is shown in the error box, and start-up goes on to its end.
  void ReportedAndStartUpWentOn(const std::string& text) {
    ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
    ASSERT_TRUE(ErrorBoxShows(text));
    os.AnswerMessageBox();
    os.Settle();
    EXPECT_EQ(os.WaitingIn(), "WaitMessage");
    const std::vector<std::string>& calls = os.Calls();
    EXPECT_NE(std::find(calls.begin() + IndexOf(calls, "MessageBoxA("), calls.end(),
                        Call("ShowWindow", "TApplication", SW_HIDE)),
              calls.end())
        << "the application window is hidden after the box, the last step before the loop";
    EXPECT_EQ(os.HotKeys().size(), kHotKeyCount);
  }
  void ShutDownIsConfirmedAsUsual() {
    Choose({kShutDownItem});
    ASSERT_TRUE(ScreenUp());
    os.PressKey(VK_RETURN);
    os.Settle();
    EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), std::vector<std::string>{kShutDown});
  }

  int result = -1;
};

// --- The snapshot ---

struct Display {
  int width;
  int height;
};

void PrintTo(const Display& display, std::ostream* out) {
  *out << display.width << 'x' << display.height;
}

class SnapshotTest : public ConfirmTest, public testing::WithParamInterface<Display> {};

TEST_P(SnapshotTest, EvenRowsAreBlackEdgeToEdgeAndOddRowsKeepTheDesktop) {
  const auto [width, height] = GetParam();
  os.screenWidth = width;
  os.screenHeight = height;
  Start();

  const fake::Surface& picture = Snapshot();
  ASSERT_EQ(picture.width, width);
  ASSERT_EQ(picture.height, height);
  int blackRows = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t expected = y % 2 == 0 ? 0 : os.screenContent(x, y);
      ASSERT_EQ(picture.At(x, y), expected) << "at (" << x << ", " << y << ")";
    }
    blackRows += y % 2 == 0;
  }
  EXPECT_EQ(blackRows, (height + 1) / 2);

  // The one copy of the display lives in the one bitmap; the desktop's context went back before
  // the rows were blackened.
  const std::vector<std::pair<int, int>> bitmaps = os.Bitmaps();
  EXPECT_EQ(std::count(bitmaps.begin(), bitmaps.end(), std::pair{width, height}), 1);
  const auto& calls = os.Calls();
  std::size_t released = IndexOf(calls, CallStart("ReleaseDC", kDesktopWindow));
  EXPECT_LT(IndexOf(calls, Call("GetWindowDC", kDesktopWindow)), IndexOf(calls, "StretchBlt("));
  EXPECT_LT(IndexOf(calls, "StretchBlt("), released);
  EXPECT_LT(released, IndexOf(calls, "LineTo("));
  EXPECT_EQ(os.CallsTo({"LineTo"}).size(), std::size_t((height + 1) / 2));
  EXPECT_TRUE(os.CallsTo({"LineTo"})
                  .back()
                  .ends_with(", " + std::to_string(width) + ", " +
                             std::to_string((height - 1) / 2 * 2) + ")"));
  Exit();
}

INSTANTIATE_TEST_SUITE_P(EvenAndOddHeights, SnapshotTest,
                         testing::Values(Display{800, 600}, Display{1024, 767}),
                         testing::PrintToStringParamName());

TEST_F(ConfirmTest, EveryShowingShowsTheOnePictureTakenAtStartUp) {
  Start();
  const std::vector<std::uint32_t> atStartUp = Snapshot().pixels;
  os.screenContent = [](int, int) { return 0x00FF00u; };  // the desktop has changed since
  for (int showing = 0; showing < 2; ++showing) {
    ShowScreen("! Logging Off");
    const fake::Surface& painted = os.WindowOf(os.Handle("TForm3")).surface;
    EXPECT_EQ(painted.At(10, 11), atStartUp[11 * 1024 + 10]);
    EXPECT_EQ(painted.At(1023, 767), atStartUp[767 * 1024 + 1023]);
    os.PressKey(VK_ESCAPE);
    os.Settle();
  }
  EXPECT_EQ(Snapshot().pixels, atStartUp);
  EXPECT_EQ(os.CallsTo({"GetWindowDC"}).size(), 1u);
  Exit();
}

TEST_F(ConfirmTest, WithoutADrawingContextTheErrorIsShownAndTheScreenWorksWhite) {
  os.desktopDcRefused = true;
  Start();
  ReportedAndStartUpWentOn("Canvas does not allow drawing.");
  EXPECT_TRUE(os.CallsTo({"LineTo", "StretchBlt"}).empty());
  EXPECT_EQ(IndexOf(os.Calls(), CallStart("ReleaseDC", kDesktopWindow)), os.Calls().size());
  const fake::Surface& picture = Snapshot();
  EXPECT_EQ(picture.width, 1024);
  EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(),
                          [](std::uint32_t pixel) { return pixel == kLight; }));
  ShutDownIsConfirmedAsUsual();
  Exit();
}

// No memory for a bitmap of the display's size: the same road as a missing drawing context,
// with the form library's own text, and nothing is drawn into a bitmap that is not there.
TEST_F(ConfirmTest, ABitmapThatCannotBeMadeIsReportedAndStartUpGoesOn) {
  os.largestBitmap = std::int64_t{1024} * 768 - 1;
  Start();
  ReportedAndStartUpWentOn("Out of system resources.");
  EXPECT_TRUE(os.CallsTo({"GetWindowDC", "StretchBlt", "LineTo"}).empty());
  int width = -1;
  os.Do([&] { width = Form3->Image2->Picture.Bitmap()->Width(); });
  os.Settle();
  EXPECT_EQ(width, 0) << "the picture is empty";
  ShutDownIsConfirmedAsUsual();
  Exit();
  EXPECT_EQ(os.GdiObjectCount(), 0);
  EXPECT_EQ(os.DcCount(), 0);
}

// Four 8K monitors, two by two, make a desk whose snapshot needs 530 MB, more than a 32-bit
// process may find in one piece: the form library's box says so once, start-up goes on, and the
// confirmation screen still covers the desk and confirms, without a picture.
TEST_F(ConfirmTest, ASnapshotTooLargeForTheProcessIsReportedOnceAndTheProgramRunsOn) {
  os.screenWidth = 7680;
  os.screenHeight = 4320;
  os.otherMonitors = {{7680, 0, 15360, 4320}, {0, 4320, 7680, 8640}, {7680, 4320, 15360, 8640}};
  os.largestBitmap = 100'000'000;  // 400 MB, what a 2 GB address space may have in one piece
  Start();
  ReportedAndStartUpWentOn("Out of system resources.");
  EXPECT_TRUE(os.CallsTo({"CreateCompatibleBitmap"}).back().ends_with(", 15360, 8640)"));
  EXPECT_TRUE(os.CallsTo({"GetWindowDC", "StretchBlt", "LineTo"}).empty());
  ShowScreen("! Shutting Down Your Computer");
  ASSERT_TRUE(ScreenUp());
  const platform::WindowParams& screen = os.WindowOf(os.Handle("TForm3")).params;
  EXPECT_EQ((std::vector<int>{screen.x, screen.y, screen.width, screen.height}),
            (std::vector<int>{0, 0, 15360, 8640}));
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), std::vector<std::string>{kShutDown});
  EXPECT_EQ(os.MessageBoxes().size(), 1u) << "one box for the whole run";
  Exit();
}

// --- The layout ---

class LayoutTest : public ConfirmTest, public testing::WithParamInterface<Display> {};

TEST_P(LayoutTest, BorderlessTopmostOverTheDisplayWithThePanelAtItsStoredPlace) {
  const auto [width, height] = GetParam();
  os.screenWidth = width;
  os.screenHeight = height;
  Start();
  ShowScreen("! Shutting Down Your Computer");
  ASSERT_TRUE(ScreenUp());

  const fake::Window& screen = os.WindowOf(os.Handle("TForm3"));
  EXPECT_EQ(screen.params.exStyle & WS_EX_TOPMOST, WS_EX_TOPMOST);
  EXPECT_EQ(screen.params.style & (WS_CAPTION | WS_SYSMENU | WS_POPUP), WS_POPUP);
  EXPECT_EQ(screen.lastShow, SW_SHOWMAXIMIZED);
  EXPECT_EQ(screen.params.title, "! Shutting Down Your Computer") << "what a screen reader names";
  EXPECT_EQ((std::vector<int>{screen.params.x, screen.params.y, screen.params.width,
                              screen.params.height}),
            (std::vector<int>{0, 0, width, height}));

  auto bounds = [this](platform::Hwnd hwnd) {
    const platform::WindowParams& params = os.WindowOf(hwnd).params;
    return std::vector<int>{params.x, params.y, params.width, params.height};
  };
  EXPECT_EQ(bounds(os.Handle("TPanel")), (std::vector<int>{272, 240, 265, 89}));
  EXPECT_EQ(bounds(Button("OK")), (std::vector<int>{80, 40, 75, 25}));
  EXPECT_EQ(bounds(Button("Cancel")), (std::vector<int>{168, 40, 75, 25}));
  EXPECT_EQ(ButtonType("OK"), BS_DEFPUSHBUTTON);
  EXPECT_EQ(ButtonType("Cancel"), BS_PUSHBUTTON);

  // The title strip across the top inside the 4-pixel frame: white bold text, centred, on the
  // desktop colour; the warning sign below it on the left.
  const fake::Surface& panel = os.WindowOf(os.Handle("TPanel")).surface;
  EXPECT_EQ(panel.At(4, 4), kBackground);
  EXPECT_EQ(panel.At(260, 19), kBackground);
  EXPECT_NE(panel.At(3, 4), kBackground);
  EXPECT_NE(panel.At(4, 20), kBackground);
  ASSERT_FALSE(os.Texts().empty());
  const fake::DrawnText& title = os.Texts().back();
  EXPECT_EQ(title.text, "! Shutting Down Your Computer");
  EXPECT_EQ(title.rect, (platform::Rect{4, 4, 261, 20}));
  EXPECT_EQ(title.format & (DT_CENTER | fake::DT_RIGHT), DT_CENTER);
  EXPECT_EQ(title.font.face, "MS Sans Serif");
  EXPECT_EQ(title.font.height, -13);
  EXPECT_TRUE(title.font.bold);
  EXPECT_EQ(title.textColor, 0xFFFFFFu);
  forms::JpegPicture warning =
      *forms::DecodeJpeg({reinterpret_cast<const std::uint8_t*>(warning_jpg), warning_jpg_size})
           .picture;
  ASSERT_EQ(warning.width, 41);
  ASSERT_EQ(warning.height, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 41; ++x) {
      ASSERT_EQ(panel.At(16 + x, 32 + y), warning.pixels[y * 41 + x] & 0xFFFFFF);
    }
  }

  // Outside the panel the screen shows the snapshot.
  const fake::Surface& painted = os.WindowOf(os.Handle("TForm3")).surface;
  EXPECT_EQ(painted.At(width - 1, 1), os.screenContent(width - 1, 1));
  EXPECT_EQ(painted.At(width - 1, 2), 0u);
  os.PressKey(VK_ESCAPE);
  os.Settle();
  Exit();
}

INSTANTIATE_TEST_SUITE_P(Displays, LayoutTest,
                         testing::Values(Display{800, 600}, Display{1920, 1080}),
                         testing::PrintToStringParamName());

// At 120 pixels per inch the -11 font becomes -14, 16 pixels high against the designed 13.
TEST_F(ConfirmTest, OtherDensityScalesTheLayout) {
  os.pixelsPerInch = 120;
  Start();
  ShowScreen("! Logging Off");
  const platform::WindowParams& panel = os.WindowOf(os.Handle("TPanel")).params;
  EXPECT_EQ(panel.x, forms::MulDiv(272, 16, 13));
  EXPECT_EQ(panel.y, forms::MulDiv(240, 16, 13));
  EXPECT_EQ(os.Texts().back().font.height, -16);
  os.PressKey(VK_ESCAPE);
  os.Settle();
  Exit();
}

// --- A desk of several monitors ---

struct Desk {
  const char* name;
  int width;  // the primary monitor, at 0, 0
  int height;
  std::vector<platform::Rect> others;
  bool virtualScreenMissing;
  platform::Rect covered;  // what the screen covers
};

void PrintTo(const Desk& desk, std::ostream* out) { *out << desk.name; }

class DeskTest : public ConfirmTest, public testing::WithParamInterface<Desk> {
 protected:
  // Starts the program on the desk of the row.
  void StartOnTheDesk() {
    const Desk& desk = GetParam();
    os.screenWidth = desk.width;
    os.screenHeight = desk.height;
    os.otherMonitors = desk.others;
    os.virtualScreenMissing = desk.virtualScreenMissing;
    Start();
  }
  std::vector<int> Bounds(const char* className) const {
    const platform::WindowParams& params = os.WindowOf(os.Handle(className)).params;
    return {params.x, params.y, params.width, params.height};
  }
};

// The picture is the desk from its corner, dimmed, and black where no monitor shows it; the
// screen covers the desk, maximised only over one monitor, which is what maximising fills; the
// panel stands at its place on the primary monitor.
TEST_P(DeskTest, TheScreenCoversTheDeskWithThePanelOnThePrimaryMonitor) {
  const Desk& desk = GetParam();
  const platform::Rect c = desk.covered;
  StartOnTheDesk();

  const fake::Surface& picture = Snapshot();
  ASSERT_EQ(picture.width, c.Width());
  ASSERT_EQ(picture.height, c.Height());
  const std::vector<platform::Rect> monitors = os.Monitors();
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const int atX = c.left + x;
      const int atY = c.top + y;
      const bool shown = std::any_of(monitors.begin(), monitors.end(), [&](const auto& m) {
        return atX >= m.left && atX < m.right && atY >= m.top && atY < m.bottom;
      });
      const std::uint32_t expected = y % 2 == 0 || !shown ? kBlack : os.screenContent(atX, atY);
      ASSERT_EQ(picture.At(x, y), expected) << "at (" << atX << ", " << atY << ")";
    }
  }

  ShowScreen("! Logging Off");
  ASSERT_TRUE(ScreenUp());
  EXPECT_EQ(Bounds("TForm3"), (std::vector<int>{c.left, c.top, c.Width(), c.Height()}));
  EXPECT_EQ(os.WindowOf(os.Handle("TForm3")).lastShow,
            desk.others.empty() ? SW_SHOWMAXIMIZED : SW_SHOW);
  EXPECT_EQ(Bounds("TPanel"), (std::vector<int>{272 - c.left, 240 - c.top, 265, 89}));
  // What the screen shows at the desk's far corner, an odd row.
  const fake::Surface& painted = os.WindowOf(os.Handle("TForm3")).surface;
  const int y = (c.Height() - 1) / 2 * 2 - 1;
  EXPECT_EQ(painted.At(c.Width() - 1, y), picture.At(c.Width() - 1, y));
  os.PressKey(VK_ESCAPE);
  os.Settle();
  Exit();
}

// Every showing paints the picture once, with the window's one painting, and nothing under it: a
// ground filled first or a second painting would cost as much again as the desk has pixels.
TEST_P(DeskTest, EachShowingPaintsThePictureOnceAndNoGroundUnderIt) {
  const Desk& desk = GetParam();
  const platform::Rect c = desk.covered;
  StartOnTheDesk();
  const std::string size = std::to_string(c.Width()) + ", " + std::to_string(c.Height());
  for (int showing = 0; showing < 2; ++showing) {
    const std::size_t before = os.Calls().size();
    ShowScreen("! Logging Off");
    ASSERT_TRUE(ScreenUp());
    const std::vector<std::string> calls(os.Calls().begin() + before, os.Calls().end());
    auto count = [&](const std::string& start, const std::string& part) {
      return std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.starts_with(start) && call.find(part) != std::string::npos;
      });
    };
    EXPECT_EQ(count(Call("BeginPaint", "TForm3"), ""), 1) << "showing " << showing;
    EXPECT_EQ(count("StretchBlt(", ", 0, 0, " + size + ", "), 1) << "showing " << showing;
    EXPECT_EQ(count("FillRect(", "0, 0, " + size), 0) << "showing " << showing;
    os.PressKey(VK_ESCAPE);
    os.Settle();
  }
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DeskTest,
    testing::Values(
        Desk{"OneMonitor", 1024, 768, {}, false, {0, 0, 1024, 768}},
        Desk{"TwoSideBySide", 1920, 1080, {{1920, 0, 3840, 1080}}, false, {0, 0, 3840, 1080}},
        Desk{"LeftOfThePrimaryAndTaller",
             1280,
             1024,
             {{-1920, 0, 0, 1080}},
             false,
             {-1920, 0, 1280, 1080}},
        Desk{"AboveThePrimaryAndWider",
             1024,
             768,
             {{0, -1024, 1280, 0}},
             false,
             {0, -1024, 1280, 768}},
        Desk{"RightOfThePrimaryAndSmaller",
             800,
             600,
             {{800, 0, 1440, 480}},
             false,
             {0, 0, 1440, 600}},
        Desk{
            "NoVirtualScreenReported", 1024, 768, {{1024, 0, 2048, 768}}, true, {0, 0, 1024, 768}}),
    testing::PrintToStringParamName());

// Windows 95 and NT 4 know no monitors: the snapshot and the screen are the one display's.
TEST_F(ConfirmTest, AWindowsThatKnowsNoMonitorsHasTheOneDisplay) {
  os.monitorsUnknown = true;
  Start();
  EXPECT_TRUE(os.CallsTo({"EnumDisplayMonitors"}).empty());
  const fake::Surface& picture = Snapshot();
  EXPECT_EQ((std::vector<int>{picture.width, picture.height}), (std::vector<int>{1024, 768}));
  EXPECT_EQ(picture.At(5, 1), os.screenContent(5, 1));
  ShowScreen("! Logging Off");
  ASSERT_TRUE(ScreenUp());
  EXPECT_EQ(os.WindowOf(os.Handle("TForm3")).lastShow, SW_SHOWMAXIMIZED);
  os.PressKey(VK_ESCAPE);
  os.Settle();
  Exit();
}

// Over several monitors a missing drawing context takes the one-monitor road: the error box, and
// a white picture, now of the desk's size.
TEST_F(ConfirmTest, OverSeveralMonitorsWithoutADrawingContextThePictureIsWhite) {
  os.otherMonitors = {{-1280, 0, 0, 1024}};
  os.desktopDcRefused = true;
  Start();
  ReportedAndStartUpWentOn("Canvas does not allow drawing.");
  EXPECT_TRUE(os.CallsTo({"LineTo", "StretchBlt"}).empty());
  const fake::Surface& picture = Snapshot();
  EXPECT_EQ(std::pair(picture.width, picture.height), std::pair(2304, 1024));
  EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(),
                          [](std::uint32_t pixel) { return pixel == kLight; }));
  ShutDownIsConfirmedAsUsual();
  Exit();
}

// The snapshot is not taken again when the monitors change: the old picture stands where the
// desk's corner was, unscaled, while the screen covers the desk as it is now, and the panel keeps
// its place on the primary monitor.
TEST_F(ConfirmTest, AfterTheMonitorsChangeTheOldPictureKeepsItsPlaceOnTheDesk) {
  Start();
  const std::vector<std::uint32_t> atStartUp = Snapshot().pixels;
  auto showing = [&](int left, int width, int height, int show) {
    ShowScreen("! Logging Off");
    const fake::Window& screen = os.WindowOf(os.Handle("TForm3"));
    EXPECT_EQ((std::vector<int>{screen.params.x, screen.params.y, screen.params.width,
                                screen.params.height}),
              (std::vector<int>{left, 0, width, height}));
    EXPECT_EQ(screen.lastShow, show);
    EXPECT_EQ(os.WindowOf(os.Handle("TPanel")).params.x, 272 - left);
    // The primary monitor's part of the old picture, where it was taken.
    for (auto [x, y] : {std::pair{0, 1}, std::pair{1023, 767}, std::pair{500, 301}}) {
      EXPECT_EQ(screen.surface.At(x - left, y), atStartUp[y * 1024 + x]) << x << ", " << y;
    }
    os.PressKey(VK_ESCAPE);
    os.Settle();
  };
  os.otherMonitors = {{-1280, 0, 0, 1024}};  // a monitor plugged in left of the primary
  showing(-1280, 2304, 1024, SW_SHOW);
  os.otherMonitors.clear();
  showing(0, 1024, 768, SW_SHOWMAXIMIZED);
  EXPECT_EQ(Snapshot().pixels, atStartUp);
  EXPECT_EQ(os.CallsTo({"GetWindowDC"}).size(), 1u);
  Exit();
}

// --- Monitors at scales of their own ---

// A desk whose monitors each have a scale: the system's DPI, the primary's at sign-in; the
// primary monitor at 0, 0 and the others; each one's DPI now, the primary's first.
struct ScaledDesk {
  const char* name;
  int signedInAt;
  platform::Rect primary;
  std::vector<platform::Rect> others;
  std::vector<int> dpis;
  bool systemAware;
  int panelDpi;  // the density the panel is laid out at
};

void PrintTo(const ScaledDesk& desk, std::ostream* out) { *out << desk.name; }

class ScaledDeskTest : public ConfirmTest, public testing::WithParamInterface<ScaledDesk> {
 protected:
  std::vector<int> Bounds(const char* className) const {
    const platform::WindowParams& params = os.WindowOf(os.Handle(className)).params;
    return {params.x, params.y, params.width, params.height};
  }
};

// The window, the picture and its rows are in physical pixels over every monitor, whatever its
// scale; the panel is laid out at the primary monitor's scale from the primary's corner; Windows'
// suggested rectangle for another monitor's scale is refused.
TEST_P(ScaledDeskTest, TheScreenCoversTheDeskInPixelsWithThePanelAtThePrimarysScale) {
  const ScaledDesk& desk = GetParam();
  os.pixelsPerInch = desk.signedInAt;
  os.screenWidth = desk.primary.right;
  os.screenHeight = desk.primary.bottom;
  os.otherMonitors = desk.others;
  os.monitorDpis = desk.dpis;
  os.systemAware = desk.systemAware;
  Start();
  const platform::Rect c = os.Desk();
  const fake::Surface& picture = Snapshot();
  ASSERT_EQ(std::pair(picture.width, picture.height), std::pair(c.Width(), c.Height()));
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const bool shown = os.Screen().At(x, y) != fake::FakePlatform::kNoMonitor;
      const std::uint32_t expected =
          y % 2 == 0 || !shown ? kBlack : os.screenContent(c.left + x, c.top + y);
      ASSERT_EQ(picture.At(x, y), expected) << "at (" << c.left + x << ", " << c.top + y << ")";
    }
  }

  ShowScreen("! Logging Off");
  ASSERT_TRUE(ScreenUp());
  const std::vector<int> covered{c.left, c.top, c.Width(), c.Height()};
  EXPECT_EQ(Bounds("TForm3"), covered);
  // The fake's text of the -11 font scaled by the ratio of DPIs is six fifths of its height.
  const int textHeight = forms::MulDiv(11, desk.panelDpi, 96) * 6 / 5;
  auto scaled = [textHeight](int v) { return forms::MulDiv(v, textHeight, 13); };
  const std::vector<int> panel{scaled(272) - c.left, scaled(240) - c.top,
                               scaled(272 + 265) - scaled(272), scaled(240 + 89) - scaled(240)};
  EXPECT_EQ(Bounds("TPanel"), panel);
  EXPECT_EQ(Bounds("BUTTON"), (std::vector<int>{scaled(80), scaled(40), scaled(155) - scaled(80),
                                                scaled(65) - scaled(40)}));

  // Where Windows asks the screen's size at the secondary monitor's scale first, the screen leaves
  // it to Windows; then Windows suggests the secondary monitor alone, at its scale.
  std::optional<platform::Size> answered;
  os.AskDpiScaledSize(os.Handle("TForm3"), desk.dpis.back(), answered);
  os.Settle();
  EXPECT_EQ(answered, std::nullopt);
  EXPECT_EQ(Bounds("TForm3"), covered);
  const platform::Rect second = desk.others.front();
  os.ChangeDpi(os.Handle("TForm3"), desk.dpis.back(), second);
  os.Settle();
  EXPECT_EQ(Bounds("TForm3"), covered);
  EXPECT_EQ(Bounds("TPanel"), panel);
  const fake::Surface& painted = os.WindowOf(os.Handle("TForm3")).surface;
  EXPECT_EQ(std::pair(painted.width, painted.height), std::pair(c.Width(), c.Height()));
  os.PressKey(VK_ESCAPE);
  os.Settle();
  Exit();
}

INSTANTIATE_TEST_SUITE_P(Desks, ScaledDeskTest,
                         testing::Values(ScaledDesk{"Primary144AndSecondary96",
                                                    144,
                                                    {0, 0, 2880, 1620},
                                                    {{2880, 0, 4800, 1080}},
                                                    {144, 96},
                                                    false,
                                                    144},
                                         ScaledDesk{"Primary96AndSecondary144",
                                                    96,
                                                    {0, 0, 1920, 1080},
                                                    {{-2880, 0, 0, 1620}},
                                                    {96, 144},
                                                    false,
                                                    96},
                                         ScaledDesk{"ThreeMonitorsThePrimaryRescaledSinceSignIn",
                                                    96,
                                                    {0, 0, 1920, 1200},
                                                    {{-1280, 0, 0, 1024}, {1920, -400, 5760, 1760}},
                                                    {120, 96, 192},
                                                    false,
                                                    120},
                                         ScaledDesk{"SystemAwareOnAnOlderWindows",
                                                    96,
                                                    {0, 0, 1920, 1080},
                                                    {{1920, 0, 4800, 1620}},
                                                    {144, 144},
                                                    true,
                                                    96}),
                         testing::PrintToStringParamName());

// --- Focus, keys and closing ---

TEST_F(ConfirmTest, FocusStartsOnOkAndReturnsWhereTheScreenWasLeft) {
  Start();
  ShowScreen("! Nothing");
  // FormShow takes the focus, on OK, before the window appears.
  EXPECT_LT(IndexOf(os.Calls(), "SetFocus("),
            IndexOf(os.Calls(), Call("ShowWindow", "TForm3", SW_SHOWMAXIMIZED)));
  EXPECT_EQ(os.Focus(), Button("OK"));
  os.PressKey(VK_TAB);
  os.Settle();
  EXPECT_EQ(os.Focus(), Button("Cancel"));
  EXPECT_EQ(ButtonType("Cancel"), BS_DEFPUSHBUTTON);
  EXPECT_EQ(ButtonType("OK"), BS_PUSHBUTTON);
  os.PressKey(VK_TAB);
  os.Settle();
  EXPECT_EQ(os.Focus(), Button("OK")) << "the panel takes no focus";
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_EQ(result, forms::mrOk);

  ShowScreen("! Nothing");
  EXPECT_EQ(os.Focus(), Button("OK"));
  os.Click(Button("Cancel"));
  os.Settle();
  EXPECT_EQ(result, forms::mrCancel);

  ShowScreen("! Nothing");
  EXPECT_EQ(os.Focus(), Button("Cancel"));
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_EQ(result, forms::mrCancel) << "Enter presses the focused Cancel";
  ShowScreen("! Nothing");
  os.PressKey(fake::VK_SPACE);
  os.Settle();
  EXPECT_EQ(result, forms::mrCancel);
  Exit();
}

TEST_F(ConfirmTest, EnterWithNoButtonFocusedPressesOkAndEscPressesCancel) {
  Start();
  ShowScreen("! Rebooting Your System");
  os.Do([] { os::OS().SetFocus(Form3->Handle()); });
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_EQ(result, forms::mrOk);
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), std::vector<std::string>{kReboot});

  os.ClearCalls();
  ShowScreen("! Rebooting Your System");
  os.Do([] { Form3->Button1->SetFocus(); });
  os.PressKey(VK_ESCAPE);
  os.Settle();
  EXPECT_EQ(result, forms::mrCancel);
  EXPECT_TRUE(os.CallsTo({"ExitWindowsEx"}).empty());
  Exit();
}

TEST_F(ConfirmTest, AnyOtherCloseGivesCancel) {
  Start();
  ShowScreen("! Shutting Down Your Computer");
  os.Post(os.Handle("TForm3"), WM_CLOSE);
  os.Settle();
  EXPECT_EQ(result, forms::mrCancel);
  EXPECT_FALSE(ScreenUp());
  EXPECT_NE(os.Handle("TForm3"), platform::Hwnd{}) << "hidden, not destroyed";

  // Exit chosen from the tray menu while the screen is up.
  ShowScreen("! Shutting Down Your Computer");
  Exit();
  EXPECT_EQ(result, forms::mrCancel);
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(os.CallsTo({"ExitWindowsEx"}).empty());
}

// --- What OK asks for ---

struct Title {
  const char* name;
  std::string title;
  std::vector<std::string> requests;
};

void PrintTo(const Title& title, std::ostream* out) { *out << title.name; }

class TitleTest : public ConfirmTest, public testing::WithParamInterface<Title> {};

TEST_P(TitleTest, OkComparesTheTitleExactlyAndClosesWithOne) {
  Start();
  ShowScreen(GetParam().title);
  os.ClearCalls();
  os.Click(Button("OK"));
  os.Settle();
  EXPECT_EQ(result, forms::mrOk);
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx", "SetSystemPowerState"}), GetParam().requests);
  // The request is made while the screen is still up.
  if (!GetParam().requests.empty()) {
    EXPECT_LT(IndexOf(os.Calls(), "ExitWindowsEx"),
              IndexOf(os.Calls(), Call("ShowWindow", "TForm3", SW_HIDE)));
  }
  EXPECT_FALSE(ScreenUp());
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Table, TitleTest,
    testing::Values(
        Title{"ShuttingDown", "! Shutting Down Your Computer", {kShutDown}},
        Title{"Rebooting", "! Rebooting Your System", {kReboot}},
        Title{"LoggingOff", "! Logging Off", {kLogOff}},
        Title{"Restarting", "! Restarting Windows", {kLogOff}},
        Title{"LowerCase", "! logging off", {}}, Title{"DoubleSpace", "! Logging  Off", {}},
        Title{"TrailingSpace", "! Logging Off ", {}}, Title{"LeadingSpace", " ! Logging Off", {}},
        Title{"NoSpaceAfterTheMark", "!Logging Off", {}}, Title{"NoMark", "Logging Off", {}},
        Title{"OtherMark", "? Logging Off", {}}, Title{"Empty", "", {}}),
    testing::PrintToStringParamName());

TEST_F(ConfirmTest, ShutdownAndRebootEnableTheShutdownPrivilegeFirstLogOffDoesNot) {
  Start();
  for (std::string_view title :
       {"! Shutting Down Your Computer", "! Rebooting Your System", "! Logging Off"}) {
    ShowScreen(std::string(title));
    os.PressKey(VK_RETURN);
    os.Settle();
  }
  EXPECT_EQ(os.CallsTo({"EnableShutdownPrivilege", "ExitWindowsEx"}),
            (std::vector<std::string>{Call("EnableShutdownPrivilege"), kShutDown,
                                      Call("EnableShutdownPrivilege"), kReboot, kLogOff}));
  Exit();
}

// --- Boxes over the screen ---

// Standby refused by its hot key, as every Modern Standby machine refuses it.
void Standby(fake::FakePlatform& os) { os.PressHotKey(MOD_ALT, kStandbyKey.digit); }

// A choice from the tray menu, whose icon stays live while the screen is up.
std::function<void(fake::FakePlatform&)> Choosing(std::vector<std::string> path) {
  return [path](fake::FakePlatform& os) {
    os.TrayMouse(WM_RBUTTONUP);
    os.ChooseMenu(path);
  };
}

// A box that a command shows while the screen is up: it is above the screen, in the foreground
// with the keys, and the screen takes none until it is answered; then the screen has them again.
struct BoxOverScreen {
  const char* name;
  std::function<void(fake::FakePlatform&)> script;  // before start-up
  std::function<void(fake::FakePlatform&)> show;    // while the screen is up
  std::string text;
  std::uint32_t type;
  const char* owner;
};

void PrintTo(const BoxOverScreen& box, std::ostream* out) { *out << box.name; }

const BoxOverScreen kBoxesOverScreen[] = {
    {"StandbyRefused", [](fake::FakePlatform& os) { os.suspendRefused = true; }, Standby,
     "Standby not Enabled on this System", MB_OK, "TForm3"},
    {"StartWithWindowsNotSaved", [](fake::FakePlatform& os) { os.DenyWriteAccess(kRunKey); },
     Choosing({"Options", "Start With Windows"}),
     "Start With Windows could not be changed. Run Dusktray as administrator to change it.",
     MB_ICONINFORMATION | MB_OK, "TForm3"},
    {"RegistryError", [](fake::FakePlatform& os) { os.DenyWriteAccess(kOptionsKey); },
     Choosing({"Options", "Show Warnings"}), "Failed to set data for 'SetMenu'",
     MB_OK | MB_ICONSTOP, "TForm3"},
    // Windows refuses the screen as the box's owner: the box comes up above it all the same.
    {"OwnerRefused",
     [](fake::FakePlatform& os) {
       os.suspendRefused = true;
       os.failingCalls.emplace(CallStart("MessageBoxA", "TForm3"), 0);
     },
     Standby, "Standby not Enabled on this System", MB_OK | MB_TOPMOST | MB_SETFOREGROUND,
     "TApplication"},
};

class BoxOverScreenTest : public ConfirmTest, public testing::WithParamInterface<BoxOverScreen> {};

TEST_P(BoxOverScreenTest, OpensAboveTheScreenTakesTheKeysAndGivesThemBack) {
  const BoxOverScreen& box = GetParam();
  box.script(os);
  Start();
  os.PressHotKey(MOD_ALT, kShutDownKey.digit);
  os.Settle();
  ASSERT_TRUE(ScreenUp());
  const platform::Hwnd screen = os.Handle("TForm3");
  box.show(os);
  os.Settle();
  ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
  ASSERT_TRUE(BoxShows(box.text, box.type));
  const fake::MessageBox& shown = os.OpenMessageBoxes().back();
  EXPECT_EQ(shown.owner, os.Handle(box.owner));
  EXPECT_TRUE(os.Above(shown.window, screen)) << "the box is behind the screen";
  EXPECT_EQ(os.Foreground(), shown.window);
  EXPECT_EQ(os.Focus(), shown.window);

  // Enter answers the box, not the screen's OK.
  os.PressKey(VK_RETURN);
  os.Settle();
  ASSERT_TRUE(os.OpenMessageBoxes().empty());
  ASSERT_TRUE(ScreenUp());
  EXPECT_EQ(os.Foreground(), screen);
  os.PressKey(VK_ESCAPE);
  os.Settle();
  EXPECT_FALSE(ScreenUp()) << "Esc no longer reaches the screen";
  EXPECT_TRUE(os.CallsTo({"ExitWindowsEx"}).empty());
  EXPECT_EQ(os.WaitingIn(), "WaitMessage");
  Exit();
  // The end's save fails again where the options key is read-only.
  while (os.WaitingIn() == "MessageBoxA") {
    os.AnswerMessageBox();
    os.Settle();
  }
  EXPECT_EQ(os.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxOverScreenTest, testing::ValuesIn(kBoxesOverScreen),
                         testing::PrintToStringParamName());

}  // namespace
