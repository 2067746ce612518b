// The commands of the menu: their requests, the warnings gate, the confirmation screen in front
// of the session-ending ones, and what may happen while a command waits.
#include <gtest/gtest.h>

#include <optional>

#include "app/main_form.h"
#include "program.h"

using namespace platform::win;

namespace {

const std::string kTaskbarMinimised = "ShowWindow(Shell_TrayWnd, 6)";

class CommandTest : public ProgramTest {
 protected:
  void WarningsOff() { os.SetValue(kOptionsKey, "SetMenu", REG_SZ, "Show Warnings"); }
  bool ScreenUp() const {
    const fake::Window* screen = os.FindOwnWindow("TForm3");
    return screen && screen->visible;
  }
  // The title as last painted.
  std::string Title() const { return os.Texts().empty() ? "" : os.Texts().back().text; }
  // What a screen reader names the screen by.
  std::string WindowText() const { return os.WindowOf(os.Handle("TForm3")).params.title; }
  std::vector<std::string> Requests() const {
    return os.CallsTo({"ExitWindowsEx", "SetSystemPowerState", "WinExec", "WinHelpA"});
  }
};

// --- The four session-ending commands ---

struct SessionCommand {
  std::string menuItem;
  std::string title;
  std::string request;
  bool privileged;  // reboot and shutdown need the shutdown privilege enabled first
};

class SessionCommandTest : public CommandTest,
                           public testing::WithParamInterface<SessionCommand> {};

TEST_P(SessionCommandTest, WithWarningsOffTheRequestGoesOutAtOnce) {
  WarningsOff();
  Start();
  os.ClearCalls();
  Choose({GetParam().menuItem});
  EXPECT_EQ(Requests(), std::vector<std::string>{GetParam().request});
  EXPECT_EQ(os.CallsTo({"EnableShutdownPrivilege"}).size(), GetParam().privileged ? 1u : 0u);
  EXPECT_EQ(os.FindOwnWindow("TForm3"), nullptr) << "the screen never appeared";
  EXPECT_TRUE(os.CallsTo({"ShowWindow"}).empty()) << "the taskbar is left alone";
  Exit();
}

TEST_P(SessionCommandTest, WithWarningsOnOkMakesTheRequestThenTheTaskbarIsMinimised) {
  Start();
  os.ClearCalls();
  Choose({GetParam().menuItem});
  ASSERT_TRUE(ScreenUp());
  EXPECT_EQ(Title(), GetParam().title);
  EXPECT_EQ(WindowText(), GetParam().title);
  EXPECT_TRUE(Requests().empty());
  os.PressKey(VK_RETURN);
  os.Settle();

  EXPECT_FALSE(ScreenUp());
  EXPECT_EQ(Requests(), std::vector<std::string>{GetParam().request});
  EXPECT_TRUE(
      InOrder(os.Calls(), {"RegOpenKeyExA(HKEY_LOCAL_MACHINE, "
                           "\"Software\\Vernwood\\Dusktray\\1.0\", 983103)",
                           "ShowWindow(TForm3, 3)", GetParam().request, "ShowWindow(TForm3, 0)",
                           "FindWindowA(\"Shell_TrayWnd\", NULL)", kTaskbarMinimised}));
  Exit();
}

TEST_P(SessionCommandTest, WithWarningsOnCancelMakesNoRequestAndStillMinimisesTheTaskbar) {
  Start();
  os.ClearCalls();
  Choose({GetParam().menuItem});
  os.PressKey(VK_ESCAPE);
  os.Settle();
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(InOrder(os.Calls(), {"ShowWindow(TForm3, 0)", kTaskbarMinimised}));
  EXPECT_EQ(std::count(os.Calls().begin(), os.Calls().end(), kTaskbarMinimised), 1);
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SessionCommandTest,
    testing::Values(
        SessionCommand{"LogOff   (Alt+3)", "! Logging Off", "ExitWindowsEx(0, 0)", false},
        SessionCommand{"Restart Windows  (Alt+4)", "! Restarting Windows", "ExitWindowsEx(0, 0)",
                       false},
        SessionCommand{"Reboot   (Alt+5)", "! Rebooting Your System", "ExitWindowsEx(2, 0)", true},
        SessionCommand{"ShutDown  (Alt+6)", "! Shutting Down Your Computer", "ExitWindowsEx(1, 0)",
                       true}));

TEST_F(CommandTest, WarningsAreCheckedAfreshBeforeEveryCommand) {
  Start();
  WarningsOff();  // another program, or an earlier run, changed the option meanwhile
  Choose({"ShutDown  (Alt+6)"});
  EXPECT_EQ(Requests(), std::vector<std::string>{"ExitWindowsEx(1, 0)"});
  EXPECT_FALSE(ScreenUp());
  Exit();
}

TEST_F(CommandTest, WithoutATaskbarTheCommandGoesOnAsUsual) {
  os.taskbarPresent = false;
  Start();
  os.PressHotKey(MOD_ALT, '3');
  os.Settle();
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_EQ(Requests(), std::vector<std::string>{"ExitWindowsEx(0, 0)"});
  EXPECT_TRUE(InOrder(os.Calls(), {"FindWindowA(\"Shell_TrayWnd\", NULL)", "ShowWindow(NULL, 6)"}));
  EXPECT_FALSE(os.Ended());
  os.Post(os.Handle("TApplication"), WM_CLOSE);
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
}

// --- The commands that are never confirmed ---

TEST_F(CommandTest, NeverConfirmedCommandsMakeTheirRequestsWithoutReadingTheOption) {
  Start();
  os.ClearCalls();
  for (const char* item :
       {"Display Settings", "Standby   (Alt+2)", "MS-DOS Prompt  (Alt+7)", "Help"}) {
    Choose({item});
  }
  EXPECT_EQ(Requests(),
            (std::vector<std::string>{
                "WinExec(\"C:\\WINDOWS\\system32\\CONTROL.EXE DESK.CPL\", 1)",
                "SetSystemPowerState(-1, -1)", "WinExec(\"C:\\WINDOWS\\system32\\command.com\", 1)",
                "WinHelpA(TForm1, \"C:\\Program Files\\Dusktray\\Dkthelp.hlp\", 3, 0)"}));
  EXPECT_TRUE(os.CallsTo({"RegOpenKeyExA", "RegCreateKeyExA"}).empty());
  EXPECT_EQ(os.FindOwnWindow("TForm3"), nullptr);
  EXPECT_TRUE(os.CallsTo({"ShowWindow", "GetEnvironmentVariableA"}).empty());
  EXPECT_TRUE(os.MessageBoxes().empty());
  Exit();
}

TEST_F(CommandTest, StandbyHandlesWaitingMessagesWaitsThenSuspendsWithBothArgumentsTrue) {
  Start();
  os.ClearCalls();
  os.Do([this] {
    // A hot key already waiting when Standby starts: Alt+1, the screen saver.
    os.PostMessageA(os.HotKeys().begin()->first.first, WM_HOTKEY, 0, 0);
    Form1->Standby1Click(Form1->Standby1);
  });
  os.Settle();
  EXPECT_TRUE(
      InOrder(os.Calls(), {"Sleep(500)", "PostMessageA(#32769, 274, 61760, 0)", "Sleep(100)",
                           "EnableShutdownPrivilege()", "SetSystemPowerState(-1, -1)"}));
  EXPECT_TRUE(os.MessageBoxes().empty()) << "success shows nothing";
  Exit();
}

TEST_F(CommandTest, StandbyRefusedShowsItsMessageOnce) {
  os.suspendRefused = true;
  Start();
  Choose({"Standby   (Alt+2)"});
  ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
  ASSERT_EQ(os.MessageBoxes().size(), 1u);
  const fake::MessageBox& box = os.MessageBoxes().back();
  EXPECT_EQ(box.text, "Standby not Enabled on this System");
  EXPECT_EQ(box.caption, "Dusktray");
  EXPECT_EQ(box.type, MB_OK);
  EXPECT_EQ(box.owner, os.Handle("TApplication"));
  os.AnswerMessageBox();
  os.Settle();
  EXPECT_EQ(os.MessageBoxes().size(), 1u);
  EXPECT_EQ(os.WaitingIn(), "WaitMessage");
  Exit();
}

TEST_F(CommandTest, DisplaySettingsRunsTheControlPanelOfTheSystemFolder) {
  Start();
  Choose({"Display Settings"});
  os.systemDirectory = "D:\\My Windows\\system32";
  Choose({"Display Settings"});
  EXPECT_EQ(
      os.CallsTo({"GetSystemDirectoryA", "WinExec"}),
      (std::vector<std::string>{
          "GetSystemDirectoryA()", "WinExec(\"C:\\WINDOWS\\system32\\CONTROL.EXE DESK.CPL\", 1)",
          "GetSystemDirectoryA()",
          "WinExec(\"\"D:\\My Windows\\system32\\CONTROL.EXE\" DESK.CPL\", 1)"}));
  Exit();
}

struct Prompt {
  std::string systemDirectory;
  std::optional<std::uint32_t> commandCom;  // its attributes; none: there is no command.com
  std::optional<std::string> comspec;
  std::vector<std::string> calls;
};

class PromptTest : public CommandTest, public testing::WithParamInterface<Prompt> {};

TEST_P(PromptTest, MsDosPromptRunsCommandComOfTheSystemFolderOrElseComSpec) {
  const Prompt& prompt = GetParam();
  os.systemDirectory = prompt.systemDirectory;
  os.fileAttributes.clear();
  if (prompt.commandCom) {
    os.fileAttributes[prompt.systemDirectory + "\\command.com"] = *prompt.commandCom;
  }
  os.environment.erase("ComSpec");
  if (prompt.comspec) os.environment["ComSpec"] = *prompt.comspec;
  Start();
  os.ClearCalls();
  Choose({"MS-DOS Prompt  (Alt+7)"});
  EXPECT_EQ(os.CallsTo({"GetFileAttributesA", "GetEnvironmentVariableA", "WinExec"}), prompt.calls);
  Exit();
}

const char* const kCommandComAttributes =
    "GetFileAttributesA(\"C:\\WINDOWS\\system32\\command.com\")";
const char* const kComSpec = "GetEnvironmentVariableA(\"ComSpec\")";

INSTANTIATE_TEST_SUITE_P(
    Table, PromptTest,
    testing::Values(
        // 32-bit Windows.
        Prompt{"C:\\WINDOWS\\system32",
               fake::FakePlatform::kArchive,
               "C:\\WINDOWS\\system32\\cmd.exe",
               {kCommandComAttributes, "WinExec(\"C:\\WINDOWS\\system32\\command.com\", 1)"}},
        Prompt{"D:\\My Windows\\system32",
               fake::FakePlatform::kArchive,
               std::nullopt,
               {"GetFileAttributesA(\"D:\\My Windows\\system32\\command.com\")",
                "WinExec(\"\"D:\\My Windows\\system32\\command.com\"\", 1)"}},
        // 64-bit Windows has none.
        Prompt{"C:\\WINDOWS\\system32",
               std::nullopt,
               "C:\\WINDOWS\\system32\\cmd.exe",
               {kCommandComAttributes, kComSpec,
                "WinExec(\"\"C:\\WINDOWS\\system32\\cmd.exe\"\", 1)"}},
        // A folder of that name is no program.
        Prompt{"C:\\WINDOWS\\system32",
               FILE_ATTRIBUTE_DIRECTORY,
               "C:\\WINDOWS\\system32\\cmd.exe",
               {kCommandComAttributes, kComSpec,
                "WinExec(\"\"C:\\WINDOWS\\system32\\cmd.exe\"\", 1)"}},
        // Without either, nothing is started.
        Prompt{"C:\\WINDOWS\\system32",
               std::nullopt,
               std::nullopt,
               {kCommandComAttributes, kComSpec}}));

TEST_F(CommandTest, HelpRebuildsThePathFromTheProgramFileEveryTime) {
  Start();
  Choose({"Help"});
  os.modulePath = "D:\\Moved\\Dusktray.exe";
  Choose({"Help"});
  EXPECT_EQ(os.CallsTo({"WinHelpA"}),
            (std::vector<std::string>{
                "WinHelpA(TForm1, \"C:\\Program Files\\Dusktray\\Dkthelp.hlp\", 3, 0)",
                "WinHelpA(TForm1, \"D:\\Moved\\Dkthelp.hlp\", 3, 0)"}));
  Exit();
  // The help system's quit notice at the end names the last path too.
  EXPECT_EQ(os.CallsTo({"WinHelpA"}).back(),
            "WinHelpA(TApplication, \"D:\\Moved\\Dkthelp.hlp\", 2, 0)");
}

// --- Help on each Windows ---

// What GetVersion reports: major version in the low byte, minor in the next, build above.
constexpr std::uint32_t kWindows2000 = 0x08930005;
constexpr std::uint32_t kWindowsXp = 0x0A280105;
constexpr std::uint32_t kWindowsVista = 0x17700006;
constexpr std::uint32_t kWindows10 = 0x4A65000A;

const std::string kOpenPage =
    "ShellExecuteA(TForm1, \"open\", \"C:\\Program Files\\Dusktray\\Dkthelp.htm\", NULL, NULL, 1)";

std::string WinHelp(int command) {
  return "WinHelpA(TForm1, \"C:\\Program Files\\Dusktray\\Dkthelp.hlp\", " +
         std::to_string(command) + ", 0)";
}

struct HelpCase {
  const char* name;
  std::uint32_t version;
  std::intptr_t shellResult;  // what ShellExecuteA gives for the page
  bool pageTried;
  bool winHelp;
};

class HelpTest : public CommandTest, public testing::WithParamInterface<HelpCase> {};

// Both roads to the help, the Help command and F1 in the menu once a form has been active.
TEST_P(HelpTest, HelpAndF1OpenThePageOnVistaAndLaterElseWinHelp) {
  os.version = GetParam().version;
  os.shellExecuteResult = GetParam().shellResult;
  Start();
  Choose({"About"});
  os.ClearCalls();
  Choose({"Help"});
  os.TrayMouse(WM_RBUTTONUP);
  os.PressF1InMenu();
  os.DismissMenu();
  os.Settle();

  std::vector<std::string> expected;
  for (int command : {HELP_CONTENTS, HELP_CONTEXT}) {
    if (GetParam().pageTried) expected.push_back(kOpenPage);
    if (GetParam().winHelp) expected.push_back(WinHelp(command));
  }
  EXPECT_EQ(os.CallsTo({"ShellExecuteA", "WinHelpA"}), expected);
  Exit();
  EXPECT_EQ(os.CallsTo({"WinHelpA"}).back(),
            "WinHelpA(TApplication, \"C:\\Program Files\\Dusktray\\Dkthelp.hlp\", 2, 0)")
      << "the end tells the help system, whichever way the help opened";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HelpTest,
    testing::Values(HelpCase{"Windows2000", kWindows2000, 42, false, true},
                    HelpCase{"WindowsXp", kWindowsXp, 42, false, true},
                    HelpCase{"Vista", kWindowsVista, 42, true, false},
                    HelpCase{"Windows10", kWindows10, 33, true, false},
                    // ERROR_FILE_NOT_FOUND
                    HelpCase{"Windows10PageMissing", kWindows10, 2, true, true},
                    // SE_ERR_NOASSOC: no program opens a page
                    HelpCase{"Windows10NoBrowser", kWindows10, 31, true, true},
                    HelpCase{"Windows10Result32", kWindows10, 32, true, true}),
    [](const testing::TestParamInfo<HelpCase>& info) { return info.param.name; });

TEST_F(CommandTest, OnVistaAndLaterThePageIsFoundBesideAMovedProgram) {
  os.version = kWindows10;
  Start();
  os.modulePath = "D:\\Moved\\Dusktray.exe";
  Choose({"Help"});
  EXPECT_EQ(os.CallsTo({"ShellExecuteA", "WinHelpA"}),
            std::vector<std::string>{
                "ShellExecuteA(TForm1, \"open\", \"D:\\Moved\\Dkthelp.htm\", NULL, NULL, 1)"});
  Exit();
  EXPECT_EQ(os.CallsTo({"WinHelpA"}),
            std::vector<std::string>{"WinHelpA(TApplication, \"D:\\Moved\\Dkthelp.hlp\", 2, 0)"})
      << "Help still sets the help file";
}

// --- While a command waits ---

TEST_F(CommandTest, SecondSessionCommandWhileTheScreenIsUpOnlyReplacesTheTitle) {
  Start();
  os.PressHotKey(MOD_ALT, '6');
  os.Settle();
  ASSERT_TRUE(ScreenUp());
  os.ClearCalls();
  Choose({"Reboot   (Alt+5)"});
  EXPECT_EQ(Title(), "! Rebooting Your System");
  EXPECT_EQ(WindowText(), "! Rebooting Your System");
  EXPECT_TRUE(os.CallsTo({"ShowWindow"}).empty()) << "no second modal display";
  EXPECT_TRUE(os.MessageBoxes().empty()) << "no error box";
  EXPECT_TRUE(
      InOrder(os.Calls(), {"InvalidateRect(TPanel, 4, 4, 261, 20, FALSE)", "BeginPaint(TPanel)"}))
      << "the new title is painted";

  // Commands that are never confirmed still run.
  Choose({"Display Settings"});
  EXPECT_EQ(
      os.CallsTo({"WinExec"}),
      std::vector<std::string>{"WinExec(\"C:\\WINDOWS\\system32\\CONTROL.EXE DESK.CPL\", 1)"});
  ASSERT_TRUE(ScreenUp());

  // The menu made the program's hidden window the foreground one: the user clicks OK.
  os.Click(os.Handle("BUTTON", "OK"));
  os.Settle();
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), std::vector<std::string>{"ExitWindowsEx(2, 0)"});
  EXPECT_EQ(std::count(os.Calls().begin(), os.Calls().end(), kTaskbarMinimised), 1)
      << "one taskbar step, the first's";
  Exit();
}

TEST_F(CommandTest, SessionEndInsideTheScreenEndsTheProgramAndACancelledOneLeavesItUp) {
  Start();
  Choose({"LogOff   (Alt+3)"});
  os.EndSession(/*othersAgree=*/false);
  os.Settle();
  ASSERT_FALSE(os.Ended());
  EXPECT_TRUE(ScreenUp());
  EXPECT_TRUE(os.HotKeys().empty());
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), std::vector<std::string>{"ExitWindowsEx(0, 0)"});

  // The request's own session end: every window, the hidden screen's too, agrees.
  os.ClearCalls();
  os.EndSession();
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(os.TrayIcons().empty());
  EXPECT_TRUE(os.KeyExists(kOptionsKey));
}

TEST_F(CommandTest, SessionEndInsideStandbysMessageBoxEndsTheProgram) {
  os.suspendRefused = true;
  Start();
  Choose({"Standby   (Alt+2)"});
  ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
  os.EndSession(/*othersAgree=*/false);
  os.Settle();
  ASSERT_FALSE(os.Ended());
  EXPECT_EQ(os.WaitingIn(), "MessageBoxA") << "the box is still up";
  os.EndSession();
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(os.TrayIcons().empty());
  EXPECT_TRUE(InOrder(os.Calls(), {"RegCreateKeyExA(HKEY_LOCAL_MACHINE, "
                                   "\"Software\\Vernwood\\Dusktray\\1.0\", 0, 983103)",
                                   "ExitProcess(0)"}));
}

}  // namespace
