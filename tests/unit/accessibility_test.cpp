// What a screen reader meets on the About dialog and the confirmation screen: each form's tree of
// objects, read as a reader reads it, the default actions done through it, and the forms as they
// were where the objects cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about/about.h"
#include "confirm/confirm_screen.h"
#include "program_fixture.h"

using namespace platform::win;

namespace {

const std::string kHomePageOpened = ShellOpenCall("NULL", "https://www.vernwood.example/dusktray");
const std::string kTitle = "! Shutting Down Your Computer";

// Each object's place in its form's tree, counted as WM_ACCESSIBLEACTION counts it.
constexpr std::size_t kVersionPlace = 4;
constexpr std::size_t kHomepagePlace = 7;
constexpr std::size_t kAboutOkPlace = 8;
constexpr std::size_t kScreenOkPlace = 3;
constexpr std::size_t kScreenCancelPlace = 4;

const std::vector<std::string> kAboutTree = {
    "dialog \"About Dusktray\" @0,0,337,175",
    "  pane @8,8,249,169",
    "    graphic \"Dusktray\" readonly @16,16,48,48",
    "    graphic \"Dusktray\" readonly @56,16,170,42",
    "    text \"Version:1.0\" readonly @176,24,237,37",
    "    text \"Copyright \xA9 2026 Vernwood\" readonly @16,56,154,69",
    "    text \"Comments\" readonly @16,80,60,93",
    "  button \"Homepage\" Press @255,112,330,137",
    "  button \"OK\" focusable focused default Press @255,140,330,165",
};

// The title strip, OK and Cancel on the panel; the snapshot, the warning sign and the empty
// label have nothing to read.
const std::vector<std::string> kScreenTree = {
    "dialog \"! Shutting Down Your Computer\" @0,0,1024,768",
    "  pane @272,240,537,329",
    "    text \"! Shutting Down Your Computer\" readonly @276,244,533,260",
    "    button \"OK\" focusable focused default Press @352,280,427,305",
    "    button \"Cancel\" focusable Press @440,280,515,305",
};

// The tree as it reads while no click reaches the form: every object unavailable, and the focus
// in another window.
std::vector<std::string> Unavailable(std::vector<std::string> tree) {
  for (std::string& line : tree) {
    const std::size_t name = line.find('"');
    line.insert(name == std::string::npos ? line.find(' ', line.find_first_not_of(' '))
                                          : line.find('"', name + 1) + 1,
                " unavailable");
    if (const std::size_t focused = line.find(" focused"); focused != std::string::npos) {
      line.erase(focused, std::string(" focused").size());
    }
  }
  return tree;
}

class AccessibilityTest : public ProgramTest {
 protected:
  platform::Hwnd About() const { return os.Handle("TAboutBox"); }
  platform::Hwnd Screen() const { return os.Handle("TForm3"); }
  std::vector<std::string> Read(platform::Hwnd hwnd) {
    os.ReadAccessible(hwnd);
    os.Settle();
    return Outline(os.ReadAloud(hwnd));
  }
  void Act(platform::Hwnd hwnd, std::size_t place) {
    os.AccessibleAction(hwnd, place);
    os.Settle();
  }
  void ShowScreen() {
    os.Do([this] {
      Form3->SetTitle(kTitle);
      result = Form3->ShowModal();
    });
    os.Settle();
  }

  int result = -1;
};

TEST_F(AccessibilityTest, AboutReadsEveryPictureTextAndButtonInReadingOrder) {
  Start();
  Choose({"About"});
  EXPECT_EQ(Read(About()), kAboutTree);
  EXPECT_EQ(os.CallsTo({"LresultFromObject"}),
            std::vector<std::string>{Call("LresultFromObject", "TAboutBox", 0, 0)});
}

TEST_F(AccessibilityTest, HomepagesDefaultActionOpensTheHomePageAsAClickAndKeepsTheFocusOnOk) {
  Start();
  Choose({"About"});
  for (int presses = 1; presses <= 2; ++presses) {
    Act(About(), kHomepagePlace);
    EXPECT_EQ(os.CallsTo({"ShellExecuteA"}), std::vector<std::string>(presses, kHomePageOpened));
  }
  EXPECT_TRUE(os.WindowOf(About()).visible);
  EXPECT_EQ(os.Focus(), Button("OK"));
  EXPECT_EQ(Read(About()), kAboutTree);

  Act(About(), kVersionPlace);  // a text has no default action
  EXPECT_TRUE(os.WindowOf(About()).visible);
  os.PressKey(VK_ESCAPE);  // no cancel button: Esc does nothing
  os.Settle();
  EXPECT_TRUE(os.WindowOf(About()).visible);

  Act(About(), kAboutOkPlace);
  EXPECT_FALSE(os.WindowOf(About()).visible) << "OK's default action hides the dialog";
  EXPECT_EQ(os.CallsTo({"ShellExecuteA"}).size(), 2u);
  Choose({"About"});
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_FALSE(os.WindowOf(About()).visible) << "Enter still presses OK";
}

TEST_F(AccessibilityTest, ConfirmationScreenReadsItsTitleOkAndCancelAndNothingElse) {
  Start();
  ShowScreen();
  EXPECT_EQ(Read(Screen()), kScreenTree);

  // Cancel focused: it wears the default frame, and Enter presses it.
  os.PressKey(VK_TAB);
  os.Settle();
  std::vector<std::string> tabbed = kScreenTree;
  tabbed[3] = "    button \"OK\" focusable Press @352,280,427,305";
  tabbed[4] = "    button \"Cancel\" focusable focused default Press @440,280,515,305";
  EXPECT_EQ(Read(Screen()), tabbed);
}

// A reader follows the focus: the focus event names the focused button's own window, and the
// reader asks that window for its object. Each window of a form that stands for an object hands
// over the form's one tree at that object's place, so that the reader walks the same parents,
// neighbours and actions from wherever it starts.
struct FormWindows {
  const char* name;
  const char* form;
  std::vector<std::string> tree;
  std::vector<std::pair<const char*, std::size_t>> windows;  // (class or button caption, place)
};

void PrintTo(const FormWindows& form, std::ostream* out) { *out << form.name; }

class FormWindowsTest : public AccessibilityTest,
                        public testing::WithParamInterface<FormWindows> {};

TEST_P(FormWindowsTest, EachAnswersWithItsPlaceInTheFormsOneTree) {
  const FormWindows& form = GetParam();
  Start();
  if (form.form == std::string("TAboutBox")) {
    Choose({"About"});
  } else {
    ShowScreen();
  }
  for (const auto& [window, place] : form.windows) {
    SCOPED_TRACE(window);
    platform::Hwnd hwnd = os.Handle(window);
    if (hwnd == platform::Hwnd{}) hwnd = Button(window);
    os.ClearCalls();
    EXPECT_EQ(Read(hwnd), form.tree);
    EXPECT_EQ(os.CallsTo({"LresultFromObject"}),
              std::vector<std::string>{Call("LresultFromObject", form.form, 0, place)});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormWindowsTest,
    testing::Values(FormWindows{"About",
                                "TAboutBox",
                                kAboutTree,
                                {{"TAboutBox", 0}, {"TPanel", 1}, {"OK", kAboutOkPlace}}},
                    FormWindows{"Screen",
                                "TForm3",
                                kScreenTree,
                                {{"TForm3", 0},
                                 {"TPanel", 1},
                                 {"OK", kScreenOkPlace},
                                 {"Cancel", kScreenCancelPlace}}}),
    testing::PrintToStringParamName());

struct ScreenAction {
  std::size_t place;
  int result;
  std::vector<std::string> requests;
};

class ScreenActionTest : public AccessibilityTest,
                         public testing::WithParamInterface<ScreenAction> {};

TEST_P(ScreenActionTest, DoesWhatAClickDoes) {
  const ScreenAction& action = GetParam();
  Start();
  ShowScreen();
  Act(Screen(), action.place);
  EXPECT_FALSE(ScreenUp());
  EXPECT_EQ(result, action.result);
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), action.requests);
}

INSTANTIATE_TEST_SUITE_P(OkAndCancel, ScreenActionTest,
                         testing::Values(ScreenAction{kScreenOkPlace, 1, {kShutDown}},
                                         ScreenAction{kScreenCancelPlace, 2, {}}));

// Behind the modal screen the dialog takes no clicks, and no default actions either.
TEST_F(AccessibilityTest, DialogDisabledBehindTheScreenIsUnavailableAndIgnoresActions) {
  Start();
  Choose({"About"});
  ShowScreen();
  EXPECT_EQ(Read(About()), Unavailable(kAboutTree));
  Act(About(), kHomepagePlace);
  Act(About(), kAboutOkPlace);
  EXPECT_TRUE(os.CallsTo({"ShellExecuteA"}).empty());
  EXPECT_TRUE(os.WindowOf(About()).visible);
  EXPECT_TRUE(ScreenUp());
}

// A box that disables the screen, as Windows disables a box's owner, leaves the screen's own
// state as it was: the reader's presses do what clicks do then, nothing, and the screen reads as
// unavailable until the box is answered.
TEST_F(AccessibilityTest, ScreenBehindABoxIsUnavailableAndItsPressesDoWhatClicksDo) {
  os.suspendRefused = true;
  Start();
  os.PressHotKey(MOD_ALT, kShutDownKey.digit);
  os.Settle();
  os.PressHotKey(MOD_ALT, kStandbyKey.digit);
  os.Settle();
  ASSERT_TRUE(BoxShows("Standby not Enabled on this System", MB_OK));
  os.Click(Button("OK"));
  os.Click(Button("Cancel"));
  os.Settle();
  ASSERT_TRUE(os.CallsTo({"ExitWindowsEx"}).empty()) << "a click reaches the screen";
  for (std::size_t place : {kScreenOkPlace, kScreenCancelPlace}) Act(Screen(), place);
  EXPECT_TRUE(os.CallsTo({"ExitWindowsEx"}).empty());
  EXPECT_TRUE(ScreenUp());
  EXPECT_EQ(Read(Screen()), Unavailable(kScreenTree));

  os.PressKey(VK_RETURN);  // the box's
  os.Settle();
  ASSERT_TRUE(os.OpenMessageBoxes().empty());
  EXPECT_EQ(Read(Screen()), kScreenTree);
  Act(Screen(), kScreenOkPlace);
  EXPECT_FALSE(ScreenUp());
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), std::vector<std::string>{kShutDown});
}

// Where oleacc is missing or fails, the windows keep their standard objects and the forms work as
// before.
TEST_F(AccessibilityTest, FormsWithoutTheirObjectsShowAndWork) {
  os.failingCalls.emplace("LresultFromObject", 0);
  Start();
  Choose({"About"});
  EXPECT_EQ(Read(About()), std::vector<std::string>{});
  os.Click(About(), {292, 124});
  os.Settle();
  EXPECT_EQ(os.CallsTo({"ShellExecuteA"}), std::vector<std::string>{kHomePageOpened});
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_FALSE(os.WindowOf(About()).visible);

  ShowScreen();
  EXPECT_EQ(Read(Screen()), std::vector<std::string>{});
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_FALSE(ScreenUp());
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), std::vector<std::string>{kShutDown});
  EXPECT_TRUE(os.OpenMessageBoxes().empty());
}

}  // namespace
