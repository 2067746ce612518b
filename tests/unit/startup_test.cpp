// Start-up order, and every way the program ends.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "about/about.h"
#include "app/main_form.h"
#include "confirm/confirm_screen.h"
#include "forms/application.h"
#include "forms/exception.h"
#include "program_fixture.h"

using namespace platform::win;

namespace {

const std::string kTrayIconAdded = TrayIconCall("NIM_ADD");
const std::string kTrayIconRemoved = TrayIconCall("NIM_DELETE");
const std::string kHelpQuit = WinHelpCall("TApplication", kHelpFile, HELP_QUIT);
const std::string kOptionsSaved = CreateKeyCall(kOptionsKey);

std::vector<std::string> HotKeyReleases() {
  std::vector<std::string> calls;
  for (const HotKey& key : kHotKeys)
    calls.push_back(Call("UnregisterHotKey", kHotKeyWindow, key.id));
  return calls;
}

class StartupTest : public ProgramTest {};

TEST_F(StartupTest, RunsItsStepsInOrderAndShowsNoWindow) {
  Start();
  ASSERT_FALSE(os.Ended());
  EXPECT_EQ(os.WaitingIn(), "WaitMessage");

  const auto& calls = os.Calls();
  EXPECT_TRUE(InOrder(
      calls,
      {
          Call("SetWindowTextA", "TApplication", Quoted("Dusktray")),
          Call("GetModuleFileNameA", "NULL", 261),
          Call("CreateWindowExA", 0, Quoted(kIconWindow), Quoted(""), WS_POPUP, 0, 0, 0, 0, "NULL"),
          kTrayIconAdded,
          // FormCreate: off screen, hidden, the options, then the hot keys
          Call("CreateWindowExA", WS_EX_TOPMOST, Quoted("TForm1"), Quoted("Form1"),
               WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, -5000, 180, 107, 71, "TApplication"),
          Call("ShowWindowAsync", "TForm1", SW_HIDE),
          OpenKeyCall(kOptionsKey),
          OpenKeyCall(kRunKey),
          Call("RegisterHotKey", kHotKeyWindow, kScreenSaverKey.id, MOD_ALT, kScreenSaverKey.digit),
          Call("RegisterHotKey", kHotKeyWindow, kPromptKey.id, MOD_ALT, kPromptKey.digit),
          Call("ShowWindow", "TApplication", SW_HIDE),
      }));
  // The forms are created in their order: the About box and the screen after Form1's hot keys.
  EXPECT_LT(IndexOf(calls, CallStart("RegisterHotKey", kHotKeyWindow, kPromptKey.id)),
            IndexOf(calls, CallStart("ShowWindow", "TApplication")));

  for (const char* form : {"TApplication", "TForm1", "TAboutBox", "TForm3"}) {
    EXPECT_FALSE(Visible(form)) << form << " is visible";
  }
  EXPECT_EQ(os.CallsTo({"ShowWindow", "ShowWindowAsync"}),
            (std::vector<std::string>{Call("ShowWindowAsync", "TForm1", SW_HIDE),
                                      Call("ShowWindow", "TApplication", SW_HIDE)}));
  // Start-up writes nothing.
  EXPECT_TRUE(os.CallsTo({"RegCreateKeyExA", "RegSetValueExA", "RegDeleteValueA"}).empty());
  Exit();
}

TEST_F(StartupTest, ExitSavesAndRemovesTheIconBeforeTheHotKeysGo) {
  Start();
  os.ClearCalls();
  Exit();

  ASSERT_EQ(os.ExitCode(), 0);
  const auto& calls = os.Calls();
  std::vector<std::string> expected = {Call("PostQuitMessage", 0), kOptionsSaved, kTrayIconRemoved};
  for (const std::string& release : HotKeyReleases()) expected.push_back(release);
  expected.push_back(kHelpQuit);
  expected.push_back(Call("DestroyWindow", "TApplication"));
  EXPECT_TRUE(InOrder(calls, expected));
  EXPECT_LT(IndexOf(calls, Call("DestroyWindow", "TForm1")), IndexOf(calls, "UnregisterHotKey"));
  EXPECT_TRUE(os.TrayIcons().empty());
  EXPECT_TRUE(os.HotKeys().empty());
  EXPECT_TRUE(os.KeyExists(kOptionsKey));
  EXPECT_EQ(os.OpenKeyCount(), 0);
}

TEST_F(StartupTest, SessionEndReleasesHotKeysAtTheQueryAndEndsAtTheNotice) {
  Start();
  os.ClearCalls();
  os.Do([this] {
    // Nothing of the end has happened before the query.
    EXPECT_EQ(os.HotKeys().size(), kHotKeyCount);
  });
  os.EndSession();
  os.Settle();

  ASSERT_EQ(os.ExitCode(), 0);
  const auto& calls = os.Calls();
  std::vector<std::string> expected = HotKeyReleases();
  for (const std::string& call :
       {kOptionsSaved, kTrayIconRemoved, kHelpQuit, Call("ExitProcess", 0)}) {
    expected.push_back(call);
  }
  EXPECT_TRUE(InOrder(calls, expected));
  EXPECT_EQ(os.CallsTo({"UnregisterHotKey"}).size(), kHotKeyCount);
  EXPECT_EQ(IndexOf(calls, "PostQuitMessage"), calls.size());
}

TEST_F(StartupTest, CancelledSessionEndKeepsIconAndMenuButNotTheHotKeys) {
  Start();
  os.EndSession(/*othersAgree=*/false);
  os.Settle();

  ASSERT_FALSE(os.Ended());
  EXPECT_TRUE(os.HotKeys().empty());
  EXPECT_EQ(os.TrayIcons().size(), 1u);

  // A later query releases nothing and still allows; nothing is registered again.
  os.ClearCalls();
  os.EndSession(false);
  os.Settle();
  EXPECT_TRUE(os.CallsTo({"UnregisterHotKey", "RegisterHotKey"}).empty());

  Choose({"Options", "Show Warnings"});
  EXPECT_TRUE(os.Value(kOptionsKey, "SetMenu").has_value());
  Exit();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(os.TrayIcons().empty());
}

// Another program's close request reaches either window: the close query runs, then the
// program ends as after Exit.
class CloseRequestTest : public ProgramTest, public testing::WithParamInterface<const char*> {};

TEST_P(CloseRequestTest, EndsTheProgramAfterTheCloseQuery) {
  Start();
  os.ClearCalls();
  os.Post(os.Handle(GetParam()), WM_CLOSE);
  os.Settle();

  ASSERT_EQ(os.ExitCode(), 0);
  std::vector<std::string> expected = HotKeyReleases();
  expected.push_back(Call("PostQuitMessage", 0));
  expected.push_back(kOptionsSaved);
  expected.push_back(kTrayIconRemoved);
  EXPECT_TRUE(InOrder(os.Calls(), expected));
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseRequestTest, testing::Values("TApplication", "TForm1"));

TEST_F(StartupTest, ErrorBoxAddsAFullStopOnlyAfterALetterOrDigit) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"Canvas does not allow drawing", "Canvas does not allow drawing."},
      {"Error 42", "Error 42."},
      {"Failed to set data for 'SetMenu'", "Failed to set data for 'SetMenu'"},
      {"Already done.", "Already done."},
      {"What?", "What?"},
  };
  Start();
  for (const Case& c : cases) {
    os.Do([&] { forms::Application->HandleException(forms::Exception(c.message)); });
    os.Settle();
    ASSERT_TRUE(ErrorBoxShows(c.shown));
    os.AnswerMessageBox();
    os.Settle();
  }
  Exit();
}

// What the user can do to start a command, and the first call by which the command shows that
// it has started.
struct CommandInput {
  const char* name;
  std::function<void(fake::FakePlatform&)> act;
  std::string started;
};

void PrintTo(const CommandInput& input, std::ostream* out) { *out << input.name; }

const CommandInput kCommandInputs[] = {
    {"Alt6", [](fake::FakePlatform& os) { os.PressHotKey(MOD_ALT, kShutDownKey.digit); },
     CallStart("ShowWindow", "TForm3")},
    {"Alt1", [](fake::FakePlatform& os) { os.PressHotKey(MOD_ALT, kScreenSaverKey.digit); },
     Call("Sleep", 500)},
    {"ShutDown",
     [](fake::FakePlatform& os) {
       os.TrayMouse(WM_RBUTTONUP);
       os.ChooseMenu({kShutDownItem});
     },
     CallStart("ShowWindow", "TForm3")},
    {"About",
     [](fake::FakePlatform& os) {
       os.TrayMouse(WM_RBUTTONUP);
       os.ChooseMenu({"About"});
     },
     CallStart("ShowWindow", "TAboutBox")},
    {"ShowWarnings",
     [](fake::FakePlatform& os) {
       os.TrayMouse(WM_RBUTTONUP);
       os.ChooseMenu({"Options", "Show Warnings"});
     },
     "RegSetValueExA"},
    {"LeftClick", [](fake::FakePlatform& os) { os.TrayMouse(WM_LBUTTONUP); }, Call("Sleep", 500)},
};

// No call by which one of the inputs' commands would reach the system or show a form. (The tray
// menu itself still opens, and posts WM_NULL when it closes.)
testing::AssertionResult StartedNoCommand(const fake::FakePlatform& os) {
  std::vector<std::string> calls =
      os.CallsTo({"Sleep", "ExitWindowsEx", "SetSystemPowerState", "RegCreateKeyExA",
                  "RegSetValueExA", "RegDeleteValueA", "ShowWindow"});
  if (std::size_t post = IndexOf(os.Calls(), CallStart("PostMessageA", kDesktopWindow));
      post < os.Calls().size()) {
    calls.push_back(os.Calls()[post]);
  }
  if (calls.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "a command started: " << calls.front();
}

// Start-up can show an error box before all three forms are there: no room for the bitmap of the
// About dialog's logo, then none for the screen's snapshot. The icon and the hot keys are live
// meanwhile, but nothing the user does starts a command until start-up has finished.
class EarlyInputTest : public ProgramTest,
                       public testing::WithParamInterface<std::tuple<int, CommandInput>> {
 protected:
  static constexpr int kBoxes = 2;
  void AnswerBoxes(int count) {
    for (int box = 0; box < count; ++box) {
      ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
      os.AnswerMessageBox();
      os.Settle();
    }
  }
};

TEST_P(EarlyInputTest, StartsNothingUntilStartUpHasFinished) {
  const auto& [box, input] = GetParam();
  os.largestBitmap = 2000;  // less than the logo's 114 x 26 and the snapshot, more than the sign
  Start();
  AnswerBoxes(box);
  ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
  ASSERT_TRUE(ErrorBoxShows("Out of system resources."));
  os.ClearCalls();
  input.act(os);
  os.Settle();
  EXPECT_EQ(os.OpenMessageBoxes().size(), 1u) << "only start-up's box";
  EXPECT_TRUE(StartedNoCommand(os));

  AnswerBoxes(kBoxes - box);
  ASSERT_EQ(os.WaitingIn(), "WaitMessage");
  os.ClearCalls();
  input.act(os);
  os.Settle();
  EXPECT_LT(IndexOf(os.Calls(), input.started), os.Calls().size()) << "the command runs now";
  Exit();
  EXPECT_EQ(os.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, EarlyInputTest,
                         testing::Combine(testing::Range(0, 2), testing::ValuesIn(kCommandInputs)),
                         [](const testing::TestParamInfo<std::tuple<int, CommandInput>>& info) {
                           return std::string(std::get<0>(info.param) == 0 ? "AboutBox_"
                                                                           : "Form3_") +
                                  std::get<1>(info.param).name;
                         });

// A close request or the session's end while start-up's error box is up, before the options have
// been read or while the last form is made. The close waits for start-up to finish and then ends
// the program, its close query in the loop, never in the middle of start-up; an end during
// start-up writes none of the options it has not read. Warnings were switched off before, and
// the program does not start with Windows.
struct StartUpRoad {
  const char* name;
  std::function<void(fake::FakePlatform&)> fail;       // what fails, giving start-up's first box
  std::function<void(fake::FakePlatform&)> meanwhile;  // arrives while that box is up
  bool ends;  // by the time the boxes are answered; else it runs on and is ended by Exit
};

void PrintTo(const StartUpRoad& road, std::ostream* out) { *out << road.name; }

// Form1's scaling finds no drawing context for the screen, once.
void NoScreenContextForForm1(fake::FakePlatform& os) {
  os.failingCalls.emplace(Call("GetDC", "NULL"), fake::FakePlatform::Failing(0, 1));
}

const StartUpRoad kStartUpRoads[] = {
    {"CloseToTheApplicationWhileForm1IsMade", NoScreenContextForForm1,
     [](fake::FakePlatform& os) { os.Post(os.Handle("TApplication"), WM_CLOSE); }, true},
    {"CloseToForm1WhileTheScreenIsMade", [](fake::FakePlatform& os) { os.desktopDcRefused = true; },
     [](fake::FakePlatform& os) { os.Post(os.Handle("TForm1"), WM_CLOSE); }, true},
    {"SessionEndWhileForm1IsMade", NoScreenContextForForm1,
     [](fake::FakePlatform& os) { os.EndSession(); }, true},
    // The options are never read: Form1's window cannot be made. Unelevated, the Run key cannot
    // be written either, which no box may blame on the user.
    {"Form1sWindowRefused",
     [](fake::FakePlatform& os) {
       os.failingCalls.emplace(CallStart("CreateWindowExA", WS_EX_TOPMOST, Quoted("TForm1")), 0);
     },
     [](fake::FakePlatform&) {}, false},
    {"Form1sWindowRefusedUnelevated",
     [](fake::FakePlatform& os) {
       os.failingCalls.emplace(CallStart("CreateWindowExA", WS_EX_TOPMOST, Quoted("TForm1")), 0);
       os.DenyWriteAccess(kRunKey);
     },
     [](fake::FakePlatform&) {}, false},
};

class StartUpRoadTest : public ProgramTest, public testing::WithParamInterface<StartUpRoad> {};

TEST_P(StartUpRoadTest, EndsOnlyOnceStartUpIsDoneAndSavesNothingItDidNotRead) {
  const StartUpRoad& road = GetParam();
  WarningsOff();
  road.fail(os);
  Start();
  ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
  road.meanwhile(os);
  for (int box = 0; os.WaitingIn() == "MessageBoxA" && box < 10; ++box) {
    EXPECT_EQ(os.OpenMessageBoxes().back().type, MB_OK | MB_ICONSTOP);
    os.AnswerMessageBox();
    os.Settle();
  }
  ASSERT_EQ(os.Ended(), road.ends);
  if (!road.ends) {
    ASSERT_EQ(os.WaitingIn(), "WaitMessage");
    Exit();
  }
  EXPECT_EQ(os.ExitCode(), 0);
  const auto& calls = os.Calls();
  // The close query's release comes after start-up's last step, if at all.
  EXPECT_GE(IndexOf(calls, "UnregisterHotKey"),
            IndexOf(calls, Call("ShowWindow", "TApplication", SW_HIDE)));
  EXPECT_TRUE(os.HotKeys().empty());
  EXPECT_TRUE(os.TrayIcons().empty());
  EXPECT_TRUE(os.Value(kOptionsKey, "SetMenu").has_value()) << "warnings switched on";
  EXPECT_FALSE(os.Value(kRunKey, "WinMenu").has_value()) << "started with Windows";
  for (const fake::MessageBox& box : os.MessageBoxes()) {
    EXPECT_EQ(box.type, MB_OK | MB_ICONSTOP) << box.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, StartUpRoadTest, testing::ValuesIn(kStartUpRoads),
                         testing::PrintToStringParamName());

// Without write rights and with "Show Warnings" unticked, the save at the end fails and its error
// box stays up while the icon, and on Exit's road the hot keys, are still live. Whatever the user
// does meanwhile starts no command: the forms it would reach are gone. After OK the end goes on.
// A session ended by force (EWX_FORCE) sends the notice without the query, so that the hot keys
// are live on that road too.
enum class Road { Exit, SessionEnd, ForcedSessionEnd };

class EndRoadTest : public ProgramTest {
 protected:
  // Takes the road to the end, up to the error box of its save.
  void EndUpToTheErrorBox(Road road, const std::string& text) {
    if (road == Road::Exit) {
      Exit();
    } else if (road == Road::SessionEnd) {
      os.EndSession();
      os.Settle();
    } else {
      os.Post(os.Handle("TApplication"), WM_ENDSESSION, 1);
      os.Settle();
    }
    ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
    ASSERT_TRUE(ErrorBoxShows(text));
  }
};

class LateInputTest : public EndRoadTest,
                      public testing::WithParamInterface<std::tuple<Road, CommandInput>> {};

TEST_P(LateInputTest, StartsNothingWhileTheEndsErrorBoxIsUp) {
  const auto& [road, input] = GetParam();
  os.DenyWriteAccess(kOptionsKey);
  Start();
  Choose({"Options", "Show Warnings"});
  os.AnswerMessageBox();  // the toggle's own failed save
  os.Settle();

  EndUpToTheErrorBox(road, "Failed to set data for 'SetMenu'");
  if (HasFatalFailure()) return;
  os.ClearCalls();
  input.act(os);
  os.Settle();
  ASSERT_FALSE(os.Ended());
  EXPECT_EQ(os.OpenMessageBoxes().size(), 1u) << "only the end's box";
  EXPECT_TRUE(StartedNoCommand(os));
  EXPECT_EQ(os.Handle("TForm3"), platform::Hwnd{}) << "no confirmation screen";
  EXPECT_EQ(os.Handle("TAboutBox"), platform::Hwnd{}) << "no About dialog";

  os.AnswerMessageBox();
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(os.TrayIcons().empty());
  EXPECT_TRUE(os.HotKeys().empty());
  EXPECT_TRUE(os.CallsTo({"MessageBoxA"}).empty()) << "a box after the end's";
}

std::string RoadName(Road road) {
  const char* names[] = {"Exit", "SessionEnd", "ForcedSessionEnd"};
  return names[static_cast<int>(road)];
}

void PrintTo(Road road, std::ostream* out) { *out << RoadName(road); }

// On the session end's road the query has released the hot keys already: the forced end's is the
// one where they still reach the program.
INSTANTIATE_TEST_SUITE_P(Inputs, LateInputTest,
                         testing::Combine(testing::Values(Road::Exit, Road::ForcedSessionEnd),
                                          testing::ValuesIn(kCommandInputs)),
                         [](const testing::TestParamInfo<std::tuple<Road, CommandInput>>& info) {
                           return RoadName(std::get<0>(info.param)) + '_' +
                                  std::get<1>(info.param).name;
                         });

// The session ends while the end's own error box is up, on either road to the end, whichever
// value's write failed: the process ends there and then, and nothing of the end runs again. A
// full registry fails the write of a value that was there at start-up, since its item is ticked
// (or, for "Show Warnings", unticked) and the end's save writes it back.
struct FailedWrite {
  const char* key;
  const char* value;
};

void PrintTo(const FailedWrite& write, std::ostream* out) { *out << write.value; }

class EndsErrorBoxTest : public EndRoadTest,
                         public testing::WithParamInterface<std::tuple<Road, FailedWrite>> {};

TEST_P(EndsErrorBoxTest, SessionEndingMeanwhileEndsTheProcessAtOnce) {
  const auto& [road, failed] = GetParam();
  os.SetValue(failed.key, failed.value, REG_SZ, "x");
  os.registryFull = true;
  Start();
  EndUpToTheErrorBox(road, std::string("Failed to set data for '") + failed.value + "'");
  if (HasFatalFailure()) return;

  os.ClearCalls();
  os.EndSession();
  os.Settle();
  ASSERT_EQ(os.ExitCode(), 0);
  const auto& calls = os.Calls();
  EXPECT_EQ(calls.back(), Call("ExitProcess", 0));
  // Only the query's release of hot keys still held comes before it.
  for (const char* again : {"Reg", "MessageBoxA", "Shell_NotifyIconA", "WinHelpA",
                            "DestroyWindow(TForm", "DestroyWindow(TApplication"}) {
    EXPECT_EQ(IndexOf(calls, again), calls.size()) << again;
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, EndsErrorBoxTest,
                         testing::Combine(testing::Values(Road::Exit, Road::SessionEnd),
                                          testing::Values(FailedWrite{kOptionsKey, "SetMenu"},
                                                          FailedWrite{kRunKey, "WinMenu"})),
                         [](const testing::TestParamInfo<std::tuple<Road, FailedWrite>>& info) {
                           return RoadName(std::get<0>(info.param)) + '_' +
                                  std::get<1>(info.param).value;
                         });

// The forms go last created first: the screen with its snapshot, the About dialog with its logo,
// then the main form, whose end saves the options.
TEST_F(StartupTest, TheEndDestroysTheFormsLastCreatedFirst) {
  Start();
  std::uintptr_t snapshot = 0;
  std::uintptr_t logo = 0;
  os.Do([&] {
    snapshot = static_cast<std::uintptr_t>(Form3->Image2->Picture.Bitmap()->Handle());
    logo = static_cast<std::uintptr_t>(AboutBox->Image1->Picture.Bitmap()->Handle());
  });
  os.Settle();
  ASSERT_NE(snapshot, 0u);
  ASSERT_NE(logo, 0u);
  os.ClearCalls();
  Exit();
  ASSERT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(InOrder(os.Calls(), {Call("DeleteObject", "bitmap" + Arg(snapshot)),
                                   Call("DeleteObject", "bitmap" + Arg(logo)), kOptionsSaved}));
}

// Explorer's "TaskbarCreated" broadcast reaches an elevated copy only through the message filter,
// which the icon's window opens for it from Windows 7 on, and Vista for the whole process; a
// Windows without the filter changes nothing.
struct FilterCase {
  const char* name;
  platform::Version windows;
  std::vector<const char*> calls;  // in this order, the last one taken
};

void PrintTo(const FilterCase& row, std::ostream* out) { *out << row.name; }

class MessageFilterTest : public ProgramTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(MessageFilterTest, TheIconWindowLetsTaskbarCreatedThrough) {
  os.windowsVersion = GetParam().windows;
  Start();
  std::vector<std::string> expected;
  for (const char* call : GetParam().calls) {
    // The fake numbers registered messages from 0xC000 in the order they are first asked for.
    expected.push_back(call == std::string("ChangeWindowMessageFilterEx")
                           ? Call(call, kIconWindow, 0xC000, MSGFLT_ALLOW)
                           : Call(call, 0xC000, MSGFLT_ADD));
  }
  EXPECT_EQ(os.CallsTo({"ChangeWindowMessageFilterEx", "ChangeWindowMessageFilter"}), expected);
  const std::size_t registered =
      IndexOf(os.Calls(), Call("RegisterWindowMessageA", Quoted("TaskbarCreated")));
  ASSERT_LT(registered, os.Calls().size());
  EXPECT_LT(registered, IndexOf(os.Calls(), "ChangeWindowMessageFilterEx"));
  EXPECT_LT(IndexOf(os.Calls(), expected.back()), IndexOf(os.Calls(), kTrayIconAdded));

  os.RecreateTaskbar();
  os.Settle();
  EXPECT_EQ(os.TrayIcons().size(), 1u) << "the icon is back";
  Exit();
  EXPECT_EQ(os.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MessageFilterTest,
    testing::Values(
        FilterCase{"Xp",
                   platform::Version(5, 1, 2600),
                   {"ChangeWindowMessageFilterEx", "ChangeWindowMessageFilter"}},
        FilterCase{"Vista",
                   platform::Version(6, 0, 6002),
                   {"ChangeWindowMessageFilterEx", "ChangeWindowMessageFilter"}},
        FilterCase{"Windows7", platform::Version(6, 1, 7601), {"ChangeWindowMessageFilterEx"}},
        FilterCase{"Windows10", platform::Version(10, 0, 19045), {"ChangeWindowMessageFilterEx"}}),
    testing::PrintToStringParamName());

}  // namespace
