// The platform's results that can fail, each failing as Windows fails it: the program answers every
// one and gives back what it holds.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "program.h"

using namespace platform::win;

namespace {

// --- The program file's path, at any length ---

struct PathLength {
  std::size_t length;
  std::vector<std::string> reads;  // the first reads of the path
};

void PrintTo(const PathLength& path, std::ostream* out) { *out << path.length; }

class ModulePathTest : public ProgramTest, public testing::WithParamInterface<PathLength> {};

// Windows cuts a path that does not fit and ends it with a zero inside the length it reports.
TEST_P(ModulePathTest, IsReadWholeWhereverThePathIsUsed) {
  const auto& [length, reads] = GetParam();
  const std::string folder = "C:\\" + std::string(length - 16, 'd') + "\\";
  os.modulePath = folder + "Dusktray.exe";
  ASSERT_EQ(os.modulePath.size(), length);
  Start();
  Choose({"Options", "Start With Windows"});
  Exit();

  const std::vector<std::string> made = os.CallsTo({"GetModuleFileNameA"});
  ASSERT_GT(made.size(), reads.size());
  EXPECT_EQ(std::vector(made.begin(), made.begin() + reads.size()), reads);
  EXPECT_EQ(made[reads.size()], "GetModuleFileNameA(NULL, 261)") << "the next read begins anew";
  EXPECT_TRUE(os.CallsTo({"CreateWindowExA"})
                  .front()
                  .starts_with("CreateWindowExA(0, \"TApplication\", \"Dusktray\", "));
  EXPECT_EQ(os.Value(kRunKey, "WinMenu")->data, "\"" + os.modulePath + "\"" + '\0');
  EXPECT_TRUE(InOrder(os.Calls(), {"WinHelpA(TApplication, \"" + folder + "Dkthelp.hlp\", 2, 0)"}));
}

// The longest path of the old limit, one that just does not fit, and one that needs the buffer
// doubled twice.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ModulePathTest,
    testing::Values(PathLength{260, {"GetModuleFileNameA(NULL, 261)"}},
                    PathLength{261,
                               {"GetModuleFileNameA(NULL, 261)", "GetModuleFileNameA(NULL, 522)"}},
                    PathLength{600,
                               {"GetModuleFileNameA(NULL, 261)", "GetModuleFileNameA(NULL, 522)",
                                "GetModuleFileNameA(NULL, 1044)"}}));

// --- Handles that the system does not give ---

struct Road {
  const char* name;
  std::map<std::string, int> failing;  // as FakePlatform::failingCalls takes them
  std::vector<std::string> command;    // chosen from the tray menu once start-up has ended
  std::string error;                   // every error box shows this; none shows when empty
  bool ends;                           // the program cannot run: it ends with exit code 1
  std::size_t hotKeys;                 // registered when it runs on
};

const Road kRoads[] = {
    // Before any error box can be shown: nothing is made and the program ends at once.
    {"ApplicationWindow", {{"CreateWindowExA(0, \"TApplication\"", 0}}, {}, "", true, 0},
    // The icon's window is read with Form1's layout, which cannot be had without it.
    {"IconWindow",
     {{"CreateWindowExA(0, \"TPUtilWindow\"", 0}},
     {},
     "Error creating window handle.",
     true,
     0},
    {"HotKeyWindow",
     {{"CreateWindowExA(0, \"TPUtilWindow\"", 1}},
     {},
     "Error creating window handle.",
     false,
     0},
    // FormCreate stops at the handle, before the hot keys.
    {"MainFormWindow",
     {{"CreateWindowExA(8, \"TForm1\"", 0}},
     {},
     "Error creating window handle.",
     false,
     0},
    {"AboutBoxWindow",
     {{"CreateWindowExA(1, \"TAboutBox\"", 0}},
     {"About"},
     "Error creating window handle.",
     false,
     kHotKeyCount},
    {"ScreenWindowForTheCommand",
     {{"CreateWindowExA(8, \"TForm3\"", 0}},
     {"ShutDown  (Alt+6)"},
     "Error creating window handle.",
     false,
     kHotKeyCount},
    {"ButtonWindow",
     {{"CreateWindowExA(0, \"BUTTON\"", 0}},
     {"About"},
     "Error creating window handle.",
     false,
     kHotKeyCount},
    // Every form reads the screen's pixel density and measures its labels' text.
    {"ScreenContext", {{"GetDC(NULL)", 0}}, {}, "Out of system resources.", false, kHotKeyCount},
    {"PaintContext", {{"BeginPaint(", 0}}, {"About"}, "", false, kHotKeyCount},
    // The About box's panel draws its lowered bevel in the shadow's colour first.
    {"SecondPen",
     {{"CreatePen(0, 1, 16777215)", 0}},
     {"About"},
     "Out of system resources.",
     false,
     kHotKeyCount},
    {"Font", {{"CreateFontA(", 0}}, {}, "Out of system resources.", false, kHotKeyCount},
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class FailureTest : public ProgramTest, public testing::WithParamInterface<Road> {
 protected:
  // Answers the error boxes as they come, keeping their texts.
  std::vector<std::string> AnswerErrorBoxes() {
    std::vector<std::string> texts;
    while (os.WaitingIn() == "MessageBoxA") {
      const fake::MessageBox& box = os.OpenMessageBoxes().back();
      EXPECT_EQ(box.caption, "Dusktray");
      EXPECT_EQ(box.type, MB_OK | MB_ICONSTOP);
      texts.push_back(box.text);
      os.AnswerMessageBox();
      os.Settle();
    }
    return texts;
  }
};

TEST_P(FailureTest, IsAnsweredAndTheProgramRunsOnOrEndsHoldingNothing) {
  const Road& road = GetParam();
  os.failingCalls = road.failing;
  Start();
  std::vector<std::string> errors = AnswerErrorBoxes();
  // Twice: the first failure leaves nothing half done that would answer the second otherwise.
  for (int time = 0; time < 2 && !road.command.empty() && !os.Ended(); ++time) {
    Choose(road.command);
    for (const std::string& text : AnswerErrorBoxes()) errors.push_back(text);
  }

  if (road.error.empty()) {
    EXPECT_TRUE(errors.empty()) << errors.front();
  } else {
    EXPECT_FALSE(errors.empty());
    for (const std::string& text : errors) EXPECT_EQ(text, road.error);
  }
  if (road.ends) {
    EXPECT_EQ(os.ExitCode(), 1);
    EXPECT_EQ(os.FindOwnWindow("TApplication"), nullptr);
    EXPECT_TRUE(os.TrayIcons().empty());
    EXPECT_TRUE(os.HotKeys().empty());
    return;
  }
  ASSERT_EQ(os.WaitingIn(), "WaitMessage");
  EXPECT_EQ(os.HotKeys().size(), road.hotKeys);
  EXPECT_EQ(os.TrayIcons().size(), 1u);
  if (os.FindOwnWindow("TForm3") && os.WindowOf(os.Handle("TForm3")).visible) {
    os.PressKey(VK_ESCAPE);
    os.Settle();
  }
  Exit();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(os.TrayIcons().empty());
  EXPECT_EQ(os.GdiObjectCount(), 0);
  EXPECT_EQ(os.DcCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, FailureTest, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) { return info.param.name; });

}  // namespace
