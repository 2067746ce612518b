// The platform's results that can fail, each failing as Windows fails it: the program answers every
// one and gives back what it holds.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "program_fixture.h"

using namespace platform::win;

namespace {

// --- The program file's path, at any length ---

// A read of the program file's path into a buffer of this many characters.
std::string Read(int bufferSize) { return Call("GetModuleFileNameA", "NULL", bufferSize); }

class ModulePathTest : public ProgramTest, public testing::WithParamInterface<std::size_t> {};

// Windows cuts a path that does not fit and ends it with a zero inside the length it reports.
TEST_P(ModulePathTest, IsReadWholeWhereverThePathIsUsed) {
  const std::size_t length = GetParam();
  const std::string folder = "C:\\" + std::string(length - 16, 'd') + "\\";
  os.modulePath = folder + "Dusktray.exe";
  ASSERT_EQ(os.modulePath.size(), length);
  Start();
  Choose({"Options", "Start With Windows"});
  Exit();

  EXPECT_EQ(os.CallsTo({"GetModuleFileNameA"}).front(), Read(261));
  EXPECT_TRUE(
      os.CallsTo({"CreateWindowExA"})
          .front()
          .starts_with(CallStart("CreateWindowExA", 0, Quoted("TApplication"), Quoted("Dusktray")) +
                       ", "));
  EXPECT_EQ(os.Value(kRunKey, "WinMenu")->data, Quoted(os.modulePath) + '\0');
  EXPECT_TRUE(
      InOrder(os.Calls(), {WinHelpCall("TApplication", folder + "Dkthelp.hlp", HELP_QUIT)}));
}

// The longest path of the old limit, one that just does not fit, and one more than twice as long.
INSTANTIATE_TEST_SUITE_P(Lengths, ModulePathTest, testing::Values(260, 261, 600),
                         testing::PrintToStringParamName());

// --- Handles that the system does not give ---

// The making of a window of the class with these extended styles.
std::string CreateStart(std::uint32_t exStyle, const char* className) {
  return CallStart("CreateWindowExA", exStyle, Quoted(className));
}

using Failing = fake::FakePlatform::Failing;

// A failure that passes: the first window of the class cannot be made, the next ones can.
constexpr int kOnce = 1;

struct Road {
  const char* name;
  std::map<std::string, Failing> failing;  // as FakePlatform::failingCalls takes them
  std::vector<std::string> command;        // chosen from the tray menu once start-up has ended
  std::string error;                       // every error box shows this; none shows when empty
  bool ends;                               // the program cannot run: it ends with exit code 1
  std::size_t hotKeys;                     // registered when it runs on
  // The form the command shows and its buttons. Each try shows it whole, every button there, or
  // shows nothing and reports the failure in one error box; the tries up to `failedTries` fail.
  const char* form = nullptr;
  std::vector<std::string> buttons = {};
  int failedTries = 0;
  std::string trayIcon = "MAINICON 16x16";  // the picture the tray icon was added with
};

// Each command is tried this often: a form left half made by one failure would answer the next
// try otherwise, or none at all.
constexpr int kTries = 3;

const Road kRoads[] = {
    // Before any error box can be shown: nothing is made and the program ends at once.
    {"ApplicationWindow", {{CreateStart(0, "TApplication"), 0}}, {}, "", true, 0},
    // The icon's window is read with Form1's layout, which cannot be had without it.
    {"IconWindow",
     {{CreateStart(0, kIconWindow), 0}},
     {},
     "Error creating window handle.",
     true,
     0},
    {"HotKeyWindow",
     {{CreateStart(0, kIconWindow), 1}},
     {},
     "Error creating window handle.",
     false,
     0},
    // FormCreate stops at the handle, before the hot keys.
    {"MainFormWindow",
     {{CreateStart(WS_EX_TOPMOST, "TForm1"), 0}},
     {},
     "Error creating window handle.",
     false,
     0},
    {"AboutBoxWindow",
     {{CreateStart(WS_EX_DLGMODALFRAME, "TAboutBox"), 0}},
     {"About"},
     "Error creating window handle.",
     false,
     kHotKeyCount},
    {"ScreenWindowForTheCommand",
     {{CreateStart(WS_EX_TOPMOST, "TForm3"), 0}},
     {kShutDownItem},
     "Error creating window handle.",
     false,
     kHotKeyCount},
    // A button's window: the form keeps no window without it, so it is built whole the next
    // time, when Windows makes buttons again.
    {"ButtonWindow",
     {{CreateStart(0, "BUTTON"), 0}},
     {"About"},
     "Error creating window handle.",
     false,
     kHotKeyCount,
     "TAboutBox",
     {"OK"},
     kTries},
    {"ButtonWindowForTheCommand",
     {{CreateStart(0, "BUTTON"), 0}},
     {kShutDownItem},
     "Error creating window handle.",
     false,
     kHotKeyCount,
     "TForm3",
     {"OK", "Cancel"},
     kTries},
    {"ButtonWindowOnceForTheCommand",
     {{CreateStart(0, "BUTTON"), {0, kOnce}}},
     {kShutDownItem},
     "Error creating window handle.",
     false,
     kHotKeyCount,
     "TForm3",
     {"OK", "Cancel"},
     1},
    // The second button of the screen: the first one is made and must go again.
    {"SecondButtonOnceForTheCommand",
     {{CreateStart(0, "BUTTON"), {1, kOnce}}},
     {kShutDownItem},
     "Error creating window handle.",
     false,
     kHotKeyCount,
     "TForm3",
     {"OK", "Cancel"},
     1},
    // The icon's frame at the small size, then the 32-pixel one too: never an icon without a
    // picture.
    {"SmallIconFrame",
     {{CallStart("LoadImageA", Quoted("MAINICON"), IMAGE_ICON, 16), 0}},
     {},
     "",
     false,
     kHotKeyCount,
     nullptr,
     {},
     0,
     "MAINICON 32x32"},
    {"EveryIconFrame",
     {{CallStart("LoadImageA"), 0}},
     {"About"},
     "",
     false,
     kHotKeyCount,
     "TAboutBox",
     {"OK"},
     0,
     "IDI_APPLICATION 32x32"},
    // Every form reads the screen's pixel density and measures its labels' text.
    {"ScreenContext",
     {{Call("GetDC", "NULL"), 0}},
     {},
     "Out of system resources.",
     false,
     kHotKeyCount},
    {"PaintContext", {{CallStart("BeginPaint"), 0}}, {"About"}, "", false, kHotKeyCount},
    // The About box's panel draws its lowered bevel in the shadow's colour first.
    {"SecondPen",
     {{Call("CreatePen", PS_SOLID, 1, kLight), 0}},
     {"About"},
     "Out of system resources.",
     false,
     kHotKeyCount},
    {"Font", {{CallStart("CreateFontA"), 0}}, {}, "Out of system resources.", false, kHotKeyCount},
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class FailureTest : public ProgramTest, public testing::WithParamInterface<Road> {
 protected:
  // Answers the error boxes as they come, each showing `text`; returns how many there were.
  int AnswerErrorBoxes(const std::string& text) {
    int boxes = 0;
    for (; os.WaitingIn() == "MessageBoxA"; ++boxes) {
      EXPECT_TRUE(ErrorBoxShows(text));
      os.AnswerMessageBox();
      os.Settle();
    }
    return boxes;
  }
};

TEST_P(FailureTest, IsAnsweredAndTheProgramRunsOnOrEndsHoldingNothing) {
  const Road& road = GetParam();
  os.failingCalls = road.failing;
  Start();
  int boxes = AnswerErrorBoxes(road.error);
  for (int time = 0; time < kTries && !road.command.empty() && !os.Ended(); ++time) {
    Choose(road.command);
    const int reported = AnswerErrorBoxes(road.error);
    boxes += reported;
    if (!road.form) continue;
    const bool works = time >= road.failedTries;
    EXPECT_EQ(reported, works ? 0 : 1) << "try " << time + 1;
    EXPECT_EQ(Visible(road.form), works) << "try " << time + 1;
    for (const std::string& caption : road.buttons) {
      platform::Hwnd button = Button(caption);
      EXPECT_EQ(button != platform::Hwnd{} && os.WindowOf(button).visible, works)
          << caption << ", try " << time + 1;
    }
    // The screen, up or not, must take the next command.
    if (ScreenUp()) {
      os.PressKey(VK_ESCAPE);
      os.Settle();
    } else if (Visible("TAboutBox")) {
      os.Click(Button("OK"));
      os.Settle();
    }
    EXPECT_FALSE(Visible(road.form));
  }
  if (road.error.empty()) {
    EXPECT_EQ(boxes, 0);
  } else {
    EXPECT_GT(boxes, 0);
  }
  if (road.ends) {
    EXPECT_EQ(os.ExitCode(), 1);
    EXPECT_EQ(os.Handle("TApplication"), platform::Hwnd{});
    EXPECT_TRUE(os.TrayIcons().empty());
    EXPECT_TRUE(os.HotKeys().empty());
    return;
  }
  ASSERT_EQ(os.WaitingIn(), "WaitMessage");
  EXPECT_EQ(os.HotKeys().size(), road.hotKeys);
  ASSERT_EQ(os.TrayIcons().size(), 1u);
  EXPECT_EQ(os.IconName(os.TrayIcons().begin()->second.hIcon), road.trayIcon);
  if (ScreenUp()) {
    os.PressKey(VK_ESCAPE);
    os.Settle();
  }
  Exit();
  // Whatever could not be made, the end saves only what start-up read: the first run's options.
  EXPECT_FALSE(os.Value(kRunKey, "WinMenu").has_value());
  EXPECT_FALSE(os.Value(kOptionsKey, "SetMenu").has_value());
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(os.TrayIcons().empty());
  EXPECT_EQ(os.GdiObjectCount(), 0);
  EXPECT_EQ(os.DcCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, FailureTest, testing::ValuesIn(kRoads),
                         testing::PrintToStringParamName());

}  // namespace
