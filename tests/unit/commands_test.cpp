// The commands of the menu: their requests, the warnings gate, the confirmation screen in front
// of the session-ending ones, and what may happen while a command waits.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "app/main_form.h"
#include "program_fixture.h"

using namespace platform::win;

namespace {

class CommandTest : public ProgramTest {
 protected:
  // The title as last painted.
  std::string Title() const { return os.Texts().empty() ? "" : os.Texts().back().text; }
  // What a screen reader names the screen by.
  std::string WindowText() const { return os.WindowOf(os.Handle("TForm3")).params.title; }
  std::vector<std::string> Requests() const {
    return os.CallsTo({"ExitWindowsEx", "SetSystemPowerState", "WinExec", "WinHelpA"});
  }
};

const std::string kSuspend = Call("SetSystemPowerState", -1, -1);

std::string HelpContents(std::string_view helpFile) {
  return WinHelpCall("TForm1", helpFile, HELP_CONTENTS);
}

// --- The four session-ending commands ---

// Each chosen from the menu and by its hot key, which runs the same handler.
struct SessionCommand {
  const char* name;
  std::string menuItem;
  std::string title;
  std::string request;
  bool privileged;  // reboot and shutdown need the shutdown privilege enabled first
  std::optional<HotKey> key = std::nullopt;  // pressed instead of choosing the item
};

void PrintTo(const SessionCommand& command, std::ostream* out) { *out << command.name; }

class SessionCommandTest : public CommandTest, public testing::WithParamInterface<SessionCommand> {
 protected:
  void Run() {
    if (GetParam().key) {
      os.PressHotKey(MOD_ALT, GetParam().key->digit);
      os.Settle();
    } else {
      Choose({GetParam().menuItem});
    }
  }
};

TEST_P(SessionCommandTest, WithWarningsOffTheRequestGoesOutAtOnce) {
  WarningsOff();
  Start();
  os.ClearCalls();
  Run();
  EXPECT_EQ(Requests(), std::vector<std::string>{GetParam().request});
  EXPECT_EQ(os.CallsTo({"EnableShutdownPrivilege"}).size(), GetParam().privileged ? 1u : 0u);
  EXPECT_EQ(os.Handle("TForm3"), platform::Hwnd{}) << "the screen never appeared";
  EXPECT_TRUE(os.CallsTo({"ShowWindow"}).empty()) << "the taskbar is left alone";
  Exit();
}

TEST_P(SessionCommandTest, WithWarningsOnOkMakesTheRequestThenTheTaskbarIsMinimised) {
  Start();
  os.ClearCalls();
  Run();
  ASSERT_TRUE(ScreenUp());
  EXPECT_EQ(Title(), GetParam().title);
  EXPECT_EQ(WindowText(), GetParam().title);
  EXPECT_TRUE(Requests().empty());
  os.PressKey(VK_RETURN);
  os.Settle();

  EXPECT_FALSE(ScreenUp());
  EXPECT_EQ(Requests(), std::vector<std::string>{GetParam().request});
  EXPECT_TRUE(
      InOrder(os.Calls(), {OpenKeyCall(kOptionsKey), Call("ShowWindow", "TForm3", SW_SHOWMAXIMIZED),
                           GetParam().request, Call("ShowWindow", "TForm3", SW_HIDE),
                           Call("FindWindowA", Quoted(kTaskbar), "NULL"), kTaskbarMinimised}));
  Exit();
}

TEST_P(SessionCommandTest, WithWarningsOnCancelMakesNoRequestAndStillMinimisesTheTaskbar) {
  Start();
  os.ClearCalls();
  Run();
  os.PressKey(VK_ESCAPE);
  os.Settle();
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(InOrder(os.Calls(), {Call("ShowWindow", "TForm3", SW_HIDE), kTaskbarMinimised}));
  EXPECT_EQ(std::count(os.Calls().begin(), os.Calls().end(), kTaskbarMinimised), 1);
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SessionCommandTest,
    testing::Values(
        SessionCommand{"LogOff", kLogOffItem, "! Logging Off", kLogOff, false},
        SessionCommand{"Restart", kRestartItem, "! Restarting Windows", kLogOff, false},
        SessionCommand{"Reboot", kRebootItem, "! Rebooting Your System", kReboot, true},
        SessionCommand{"ShutDown", kShutDownItem, "! Shutting Down Your Computer", kShutDown, true},
        SessionCommand{"LogOffByHotKey", kLogOffItem, "! Logging Off", kLogOff, false, kLogOffKey},
        SessionCommand{"RestartByHotKey", kRestartItem, "! Restarting Windows", kLogOff, false,
                       kRestartKey},
        SessionCommand{"RebootByHotKey", kRebootItem, "! Rebooting Your System", kReboot, true,
                       kRebootKey},
        SessionCommand{"ShutDownByHotKey", kShutDownItem, "! Shutting Down Your Computer",
                       kShutDown, true, kShutDownKey}),
    testing::PrintToStringParamName());

TEST_F(CommandTest, WithoutATaskbarTheCommandGoesOnAsUsual) {
  os.taskbarPresent = false;
  Start();
  os.PressHotKey(MOD_ALT, kLogOffKey.digit);
  os.Settle();
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_EQ(Requests(), std::vector<std::string>{kLogOff});
  EXPECT_TRUE(InOrder(os.Calls(), {Call("FindWindowA", Quoted(kTaskbar), "NULL"),
                                   Call("ShowWindow", "NULL", SW_MINIMIZE)}));
  EXPECT_FALSE(os.Ended());
  os.Post(os.Handle("TApplication"), WM_CLOSE);
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
}

// --- The commands that are never confirmed ---

TEST_F(CommandTest, NeverConfirmedCommandsMakeTheirRequestsWithoutReadingTheOption) {
  Start();
  os.ClearCalls();
  for (const char* item : {"Display Settings", kStandbyItem, kPromptItem, "Help"}) {
    Choose({item});
    EXPECT_TRUE(CallsAfterMenu(os, {"RegOpenKeyExA", "RegCreateKeyExA"}).empty()) << item;
  }
  EXPECT_EQ(Requests(), (std::vector<std::string>{kDisplaySettings, kSuspend, kCommandCom,
                                                  HelpContents(kHelpFile)}));
  EXPECT_EQ(os.Handle("TForm3"), platform::Hwnd{});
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
  EXPECT_TRUE(InOrder(os.Calls(), {Call("Sleep", 500), kScreenSaverAsked, Call("Sleep", 100),
                                   Call("EnableShutdownPrivilege"), kSuspend}));
  EXPECT_TRUE(os.MessageBoxes().empty()) << "success shows nothing";
  Exit();
}

// What Windows says of the machine's sleep states decides whether Standby asks at all; where it
// does not ask, or the system refuses, the message is shown once.
struct PowerCase {
  const char* name;
  std::optional<platform::PowerCapabilities> power;  // none: GetPwrCapabilities missing or failing
  bool asks;
  bool refused = false;  // the system refuses to suspend
};

void PrintTo(const PowerCase& machine, std::ostream* out) { *out << machine.name; }

class StandbyTest : public CommandTest, public testing::WithParamInterface<PowerCase> {};

TEST_P(StandbyTest, AMachineWithoutASleepStateIsNotAskedToSuspend) {
  const PowerCase& machine = GetParam();
  os.powerCapabilities = machine.power;
  os.suspendRefused = machine.refused;
  Start();
  os.ClearCalls();
  Choose({kStandbyItem});
  if (machine.asks) {
    EXPECT_TRUE(InOrder(os.Calls(), {Call("GetPwrCapabilities"), Call("Sleep", 100), kSuspend}));
  } else {
    EXPECT_TRUE(os.CallsTo({"Sleep", "EnableShutdownPrivilege", "SetSystemPowerState"}).empty());
  }
  if (machine.asks && !machine.refused) {
    EXPECT_TRUE(os.MessageBoxes().empty());
  } else {
    ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
    EXPECT_TRUE(BoxShows("Standby not Enabled on this System", MB_OK));
    EXPECT_EQ(os.MessageBoxes().back().owner, os.Handle("TApplication"));
    os.AnswerMessageBox();
    os.Settle();
    EXPECT_EQ(os.MessageBoxes().size(), 1u);
    EXPECT_EQ(os.WaitingIn(), "WaitMessage");
  }
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Machines, StandbyTest,
    testing::Values(PowerCase{"S3", platform::PowerCapabilities{.SystemS3 = true}, true},
                    PowerCase{"S1AsUnderWine", platform::PowerCapabilities{.SystemS1 = true}, true},
                    PowerCase{"S2", platform::PowerCapabilities{.SystemS2 = true}, true},
                    // Modern Standby: S0 low-power idle, and none of the three.
                    PowerCase{"NoSleepState", platform::PowerCapabilities{}, false},
                    PowerCase{"Unknown", std::nullopt, true},
                    PowerCase{"S1AndS3Refused",
                              platform::PowerCapabilities{.SystemS1 = true, .SystemS3 = true}, true,
                              true}),
    testing::PrintToStringParamName());

TEST_F(CommandTest, DisplaySettingsRunsTheControlPanelOfTheSystemFolder) {
  Start();
  Choose({"Display Settings"});
  os.systemDirectory = "D:\\My Windows\\system32";
  Choose({"Display Settings"});
  // Windows does not say where its folder is: nothing runs from the root of the current drive.
  os.systemDirectory = "";
  Choose({"Display Settings"});
  EXPECT_EQ(os.CallsTo({"GetSystemDirectoryA", "WinExec"}),
            (std::vector<std::string>{
                Call("GetSystemDirectoryA"), kDisplaySettings, Call("GetSystemDirectoryA"),
                WinExecCall(Quoted("D:\\My Windows\\system32\\CONTROL.EXE") + " DESK.CPL"),
                Call("GetSystemDirectoryA")}));
  Exit();
}

// --- MS-DOS Prompt ---

// On each Windows as it ships, the one prompt it starts: command.com of the system folder on
// Windows NT to XP and Server 2003, whatever the folder holds elsewhere; the command interpreter
// that ComSpec names on 9x (its command.com, in the Windows folder) and on the 32-bit Windows from
// Vista on, whose system folder keeps a command.com for 16-bit programs; the system's native
// cmd.exe on 64-bit Windows, XP x64's with the redirection off for the start.
struct WindowsPrompt {
  const char* name;
  platform::Version version;
  bool windows9x;
  std::optional<bool> wow64;  // IsWow64Process's answer; none: kernel32 has none
  std::string windowsFolder;
  std::vector<std::string> files;  // in the Windows folder
  std::string comspec;
  std::vector<std::string> started;
};

void PrintTo(const WindowsPrompt& windows, std::ostream* out) { *out << windows.name; }

class WindowsPromptTest : public CommandTest, public testing::WithParamInterface<WindowsPrompt> {};

TEST_P(WindowsPromptTest, MsDosPromptStartsThePromptOfTheWindowsThatRuns) {
  const WindowsPrompt& windows = GetParam();
  os.windowsVersion = windows.version;
  os.windows9x = windows.windows9x;
  os.wow64 = windows.wow64;
  os.systemDirectory = windows.windowsFolder + (windows.windows9x ? "\\SYSTEM" : "\\system32");
  os.searchPath = {"C:\\Program Files\\Dusktray", os.systemDirectory, windows.windowsFolder};
  os.fileAttributes.clear();
  for (const std::string& file : windows.files) {
    os.fileAttributes[windows.windowsFolder + "\\" + file] = fake::FakePlatform::kArchive;
  }
  os.environment["ComSpec"] = windows.windowsFolder + "\\" + windows.comspec;
  Start();
  os.ClearCalls();
  Choose({kPromptItem});
  EXPECT_EQ(
      os.CallsTo({"Wow64DisableWow64FsRedirection", "WinExec", "Wow64RevertWow64FsRedirection"}),
      windows.started);
  Exit();
}

const std::vector<std::string> k9xFiles = {"COMMAND.COM", "SYSTEM\\CONTROL.EXE"};
const std::vector<std::string> kNtFiles = {"system32\\command.com", "system32\\cmd.exe",
                                           "system32\\CONTROL.EXE"};
// 64-bit Windows: the 32-bit programs in the system folder (SysWOW64), the native ones through
// Sysnative from Vista on.
const std::vector<std::string> kWow64Files = {"system32\\cmd.exe", "system32\\CONTROL.EXE"};
const std::vector<std::string> kSysnativeFiles = {"system32\\cmd.exe", "system32\\CONTROL.EXE",
                                                  "Sysnative\\cmd.exe", "Sysnative\\CONTROL.EXE"};
const std::vector<std::string> kNativeCmdStarted = {WinExecCall("C:\\Windows\\Sysnative\\cmd.exe")};
const std::vector<std::string> kCmdStarted = {
    WinExecCall(Quoted("C:\\Windows\\system32\\cmd.exe"))};

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowsPromptTest,
    testing::Values(
        WindowsPrompt{"Windows95",
                      platform::Version(4, 0, 950),
                      true,
                      std::nullopt,
                      "C:\\WINDOWS",
                      k9xFiles,
                      "COMMAND.COM",
                      {WinExecCall(Quoted("C:\\WINDOWS\\COMMAND.COM"))}},
        WindowsPrompt{"Windows98",
                      platform::Version(4, 10, 1998),
                      true,
                      std::nullopt,
                      "C:\\WINDOWS",
                      k9xFiles,
                      "COMMAND.COM",
                      {WinExecCall(Quoted("C:\\WINDOWS\\COMMAND.COM"))}},
        WindowsPrompt{"WindowsMe",
                      platform::Version(4, 90, 3000),
                      true,
                      std::nullopt,
                      "C:\\WINDOWS",
                      k9xFiles,
                      "COMMAND.COM",
                      {WinExecCall(Quoted("C:\\WINDOWS\\COMMAND.COM"))}},
        WindowsPrompt{"WindowsNt4",
                      platform::Version(4, 0, 1381),
                      false,
                      std::nullopt,
                      "C:\\WINNT",
                      kNtFiles,
                      "system32\\cmd.exe",
                      {WinExecCall("C:\\WINNT\\system32\\command.com")}},
        WindowsPrompt{"Windows2000",
                      platform::Version(5, 0, 2195),
                      false,
                      std::nullopt,
                      "C:\\WINNT",
                      kNtFiles,
                      "system32\\cmd.exe",
                      {WinExecCall("C:\\WINNT\\system32\\command.com")}},
        WindowsPrompt{"WindowsXp",
                      platform::Version(5, 1, 2600),
                      false,
                      false,
                      "C:\\WINDOWS",
                      kNtFiles,
                      "system32\\cmd.exe",
                      {WinExecCall("C:\\WINDOWS\\system32\\command.com")}},
        WindowsPrompt{"Server2003",
                      platform::Version(5, 2, 3790),
                      false,
                      false,
                      "C:\\WINDOWS",
                      kNtFiles,
                      "system32\\cmd.exe",
                      {WinExecCall("C:\\WINDOWS\\system32\\command.com")}},
        WindowsPrompt{
            "WindowsXpX64",
            platform::Version(5, 2, 3790),
            false,
            true,
            "C:\\WINDOWS",
            kWow64Files,
            "system32\\cmd.exe",
            {Call("Wow64DisableWow64FsRedirection"), WinExecCall("C:\\WINDOWS\\system32\\cmd.exe"),
             Call("Wow64RevertWow64FsRedirection", fake::FakePlatform::kRedirection)}},
        WindowsPrompt{"Vista32", platform::Version(6, 0, 6000), false, false, "C:\\Windows",
                      kNtFiles, "system32\\cmd.exe", kCmdStarted},
        WindowsPrompt{"Windows7_32", platform::Version(6, 1, 7601), false, false, "C:\\Windows",
                      kNtFiles, "system32\\cmd.exe", kCmdStarted},
        WindowsPrompt{"Windows10_32", platform::Version(10, 0, 19045), false, false, "C:\\Windows",
                      kNtFiles, "system32\\cmd.exe", kCmdStarted},
        WindowsPrompt{"Vista64", platform::Version(6, 0, 6000), false, true, "C:\\Windows",
                      kSysnativeFiles, "system32\\cmd.exe", kNativeCmdStarted},
        WindowsPrompt{"Windows7_64", platform::Version(6, 1, 7601), false, true, "C:\\Windows",
                      kSysnativeFiles, "system32\\cmd.exe", kNativeCmdStarted},
        WindowsPrompt{"Windows10_64", platform::Version(10, 0, 19045), false, true, "C:\\Windows",
                      kSysnativeFiles, "system32\\cmd.exe", kNativeCmdStarted}),
    testing::PrintToStringParamName());

// Windows NT to XP: command.com of the system folder where it is there.
struct Prompt {
  const char* name;
  std::string systemDirectory;
  std::optional<std::uint32_t> commandCom;  // its attributes; none: there is no command.com
  std::optional<std::string> comspec;
  std::vector<std::string> calls;
};

void PrintTo(const Prompt& prompt, std::ostream* out) { *out << prompt.name; }

class PromptTest : public CommandTest, public testing::WithParamInterface<Prompt> {};

TEST_P(PromptTest, MsDosPromptRunsCommandComOfTheSystemFolderOrElseComSpec) {
  const Prompt& prompt = GetParam();
  os.systemDirectory = prompt.systemDirectory;
  os.fileAttributes = {{"C:\\WINDOWS\\system32\\cmd.exe", fake::FakePlatform::kArchive}};
  if (prompt.commandCom) {
    os.fileAttributes[prompt.systemDirectory + "\\command.com"] = *prompt.commandCom;
  }
  os.environment.erase("ComSpec");
  if (prompt.comspec) os.environment["ComSpec"] = *prompt.comspec;
  Start();
  os.ClearCalls();
  Choose({kPromptItem});
  EXPECT_EQ(os.CallsTo({"GetFileAttributesA", "GetEnvironmentVariableA", "WinExec"}), prompt.calls);
  Exit();
}

std::string Attributes(std::string_view file) { return Call("GetFileAttributesA", Quoted(file)); }
const std::string kCommandComAttributes = Attributes("C:\\WINDOWS\\system32\\command.com");
const std::string kComSpec = Call("GetEnvironmentVariableA", Quoted("ComSpec"));
const std::string kCmd = "C:\\WINDOWS\\system32\\cmd.exe";
const std::string kCmdExe = WinExecCall(Quoted(kCmd));

const Prompt kPrompts[] = {Prompt{"CommandCom",
                                  "C:\\WINDOWS\\system32",
                                  fake::FakePlatform::kArchive,
                                  kCmd,
                                  {kCommandComAttributes, kCommandCom}},
                           Prompt{"CommandComOfAnotherFolder",
                                  "D:\\My Windows\\system32",
                                  fake::FakePlatform::kArchive,
                                  std::nullopt,
                                  {Attributes("D:\\My Windows\\system32\\command.com"),
                                   WinExecCall(Quoted("D:\\My Windows\\system32\\command.com"))}},
                           // Removed: ComSpec, its program's path quoted.
                           Prompt{"NoCommandCom",
                                  "C:\\WINDOWS\\system32",
                                  std::nullopt,
                                  kCmd,
                                  {kCommandComAttributes, kComSpec, Attributes(kCmd), kCmdExe}},
                           // A folder of that name is no program.
                           Prompt{"FolderNamedCommandCom",
                                  "C:\\WINDOWS\\system32",
                                  FILE_ATTRIBUTE_DIRECTORY,
                                  kCmd,
                                  {kCommandComAttributes, kComSpec, Attributes(kCmd), kCmdExe}},
                           // Without either, nothing is started.
                           Prompt{"NeitherCommandComNorComSpec",
                                  "C:\\WINDOWS\\system32",
                                  std::nullopt,
                                  std::nullopt,
                                  {kCommandComAttributes, kComSpec}},
                           // Without the system folder, no command.com of the current drive's root.
                           Prompt{"NoSystemFolder",
                                  "",
                                  fake::FakePlatform::kArchive,
                                  kCmd,
                                  {kComSpec, Attributes(kCmd), kCmdExe}}};

INSTANTIATE_TEST_SUITE_P(Table, PromptTest, testing::ValuesIn(kPrompts),
                         testing::PrintToStringParamName());

// The command interpreter that ComSpec names, on Windows 7: its program found as Windows finds a
// command line's, and quoted, the arguments kept; never a part of a path that goes on after a
// blank, and nothing at all where the line names no program.
struct ComSpecCase {
  const char* name;
  std::optional<std::string> comspec;
  std::vector<std::string> files;  // besides the system folder's cmd.exe
  std::optional<std::string> started;
};

void PrintTo(const ComSpecCase& comspec, std::ostream* out) { *out << comspec.name; }

class ComSpecTest : public CommandTest, public testing::WithParamInterface<ComSpecCase> {};

TEST_P(ComSpecTest, MsDosPromptStartsTheProgramComSpecNames) {
  const ComSpecCase& comspec = GetParam();
  os.windowsVersion = platform::Version(6, 1, 7601);
  os.fileAttributes = {{kCmd, fake::FakePlatform::kArchive}};
  for (const std::string& file : comspec.files) {
    os.fileAttributes[file] =
        file.ends_with("\\") ? FILE_ATTRIBUTE_DIRECTORY : fake::FakePlatform::kArchive;
  }
  os.environment.erase("ComSpec");
  if (comspec.comspec) os.environment["ComSpec"] = *comspec.comspec;
  Start();
  os.ClearCalls();
  Choose({kPromptItem});
  std::vector<std::string> started;
  if (comspec.started) started.push_back(WinExecCall(*comspec.started));
  EXPECT_EQ(os.CallsTo({"WinExec"}), started);
  Exit();
}

const std::string kShell = "C:\\Program Files\\Some Shell\\shell.exe";

INSTANTIATE_TEST_SUITE_P(
    Lines, ComSpecTest,
    testing::Values(
        ComSpecCase{"ProgramPath", kCmd, {}, Quoted(kCmd)},
        ComSpecCase{"NoComSpec", std::nullopt, {}, std::nullopt},
        // A quoted one is run as it stands.
        ComSpecCase{"Quoted",
                    "\"C:\\Program Files\\Shell\\sh.exe\" /x",
                    {},
                    "\"C:\\Program Files\\Shell\\sh.exe\" /x"},
        ComSpecCase{"Arguments", kCmd + " /k prompt $g", {}, Quoted(kCmd) + " /k prompt $g"},
        // A bare name along the search path; ".exe" where the name has no extension.
        ComSpecCase{"BareName", "cmd.exe /k echo x", {}, Quoted(kCmd) + " /k echo x"},
        ComSpecCase{"BareNameWithoutExtension", "cmd /k", {}, Quoted(kCmd) + " /k"},
        ComSpecCase{
            "PathWithoutExtension", "C:\\WINDOWS\\system32\\cmd /k", {}, Quoted(kCmd) + " /k"},
        // Another extension is kept, none added.
        ComSpecCase{"OtherExtension",
                    "C:\\Tools\\4dos.com /e",
                    {"C:\\Tools\\4dos.com", "C:\\Tools\\4dos.com.exe"},
                    "\"C:\\Tools\\4dos.com\" /e"},
        // Found along the search path, a folder is no program.
        ComSpecCase{"BareNameOfAFolder", "shell /k", {"C:\\WINDOWS\\shell.exe\\"}, "\"shell /k\""},
        ComSpecCase{"BareNameNowhere", "sh.exe /k", {}, "\"sh.exe /k\""},
        // A blank in the program's path: the path whole, quoted, where unquoted
        // "C:\Program.exe" would run first.
        ComSpecCase{
            "BlankInThePath", kShell + " /x", {kShell, "C:\\Program.exe"}, Quoted(kShell) + " /x"},
        ComSpecCase{"BlankInThePathWithoutExtension",
                    "C:\\Program Files\\Some Shell\\shell /x",
                    {kShell, "C:\\Program.exe"},
                    Quoted(kShell) + " /x"},
        // Its program gone: no part of its path that a program's name begins is run instead,
        // the line is quoted whole.
        ComSpecCase{"ProgramGone",
                    kShell + " /x",
                    {"C:\\Program.exe", "C:\\Program Files\\Some.exe"},
                    Quoted(kShell + " /x")},
        ComSpecCase{"ProgramGoneWithoutExtension",
                    "C:\\Program Files\\Some Shell\\shell",
                    {"C:\\Program.exe", "C:\\Program Files\\Some.exe"},
                    "\"C:\\Program Files\\Some Shell\\shell\""},
        // A blank within the program's own name: the part before it is a program of its own.
        ComSpecCase{"BlankInTheName",
                    "C:\\Tools\\my shell.exe /x",
                    {"C:\\Tools\\my.exe"},
                    "\"C:\\Tools\\my.exe\" shell.exe /x"}),
    testing::PrintToStringParamName());

// --- The system's own programs on 64-bit Windows ---

struct NativeCase {
  const char* name;
  std::optional<bool> wow64;  // IsWow64Process's answer; none: missing or failing
  bool sysnative;             // the Windows folder's Sysnative alias, from Vista on
  bool redirectionStays;      // Wow64DisableWow64FsRedirection fails
  std::vector<std::string> displaySettings;
  std::vector<std::string> prompt;
  std::optional<std::string> systemDirectory = std::nullopt;  // none: as Windows has it
};

void PrintTo(const NativeCase& windows, std::ostream* out) { *out << windows.name; }

class NativeProgramTest : public CommandTest, public testing::WithParamInterface<NativeCase> {};

TEST_P(NativeProgramTest, DisplaySettingsAndThePromptStartTheSystemsNativePrograms) {
  const NativeCase& native = GetParam();
  os.wow64 = native.wow64;
  os.redirectionStays = native.redirectionStays;
  if (native.systemDirectory) os.systemDirectory = *native.systemDirectory;
  if (native.sysnative) {
    os.fileAttributes["C:\\WINDOWS\\Sysnative\\CONTROL.EXE"] = fake::FakePlatform::kArchive;
    os.fileAttributes["C:\\WINDOWS\\Sysnative\\cmd.exe"] = fake::FakePlatform::kArchive;
  }
  // What is started, and the redirection switched off around the start where it must be: how
  // the program finds out is its own affair.
  auto calls = [this] {
    return os.CallsTo(
        {"Wow64DisableWow64FsRedirection", "WinExec", "Wow64RevertWow64FsRedirection"});
  };
  Start();
  os.ClearCalls();
  Choose({"Display Settings"});
  EXPECT_EQ(calls(), native.displaySettings);
  os.ClearCalls();
  Choose({kPromptItem});
  EXPECT_EQ(calls(), native.prompt);
  Exit();
}

const std::string kRedirectionOff = Call("Wow64DisableWow64FsRedirection");
const std::string kRedirectionBack =
    Call("Wow64RevertWow64FsRedirection", fake::FakePlatform::kRedirection);
const std::vector<std::string> kWindows32Roads[] = {{kDisplaySettings}, {kCommandCom}};
// XP x64 and Server 2003 have no Sysnative: the system folder's own path, not redirected.
const std::string kSystemCmd = WinExecCall("C:\\WINDOWS\\system32\\cmd.exe");

INSTANTIATE_TEST_SUITE_P(
    Windows, NativeProgramTest,
    testing::Values(
        // 32-bit Windows keeps its roads: command.com where it is, ComSpec otherwise.
        NativeCase{"Windows32", false, false, false, kWindows32Roads[0], kWindows32Roads[1]},
        // Before XP SP2 kernel32 has no IsWow64Process; a failing one says nothing either.
        NativeCase{"IsWow64ProcessMissingOrFailing", std::nullopt, true, false, kWindows32Roads[0],
                   kWindows32Roads[1]},
        NativeCase{"Wow64WithSysnative",
                   true,
                   true,
                   false,
                   {WinExecCall("C:\\WINDOWS\\Sysnative\\CONTROL.EXE DESK.CPL")},
                   {WinExecCall("C:\\WINDOWS\\Sysnative\\cmd.exe")}},
        NativeCase{"Wow64WithoutSysnative",
                   true,
                   false,
                   false,
                   {kRedirectionOff, kDisplaySettings, kRedirectionBack},
                   {kRedirectionOff, kSystemCmd, kRedirectionBack}},
        // Where the redirection cannot be switched off the 32-bit program is started, and
        // nothing is put back.
        NativeCase{"Wow64WithoutSysnativeRedirectionStays",
                   true,
                   false,
                   true,
                   {kRedirectionOff, kDisplaySettings},
                   {kRedirectionOff, kSystemCmd}},
        // Windows does not say where its folder is: nothing starts, native or not.
        NativeCase{"Wow64WithoutTheSystemFolder", true, false, false, {}, {}, ""}),
    testing::PrintToStringParamName());

TEST_F(CommandTest, HelpRebuildsThePathFromTheProgramFileEveryTime) {
  Start();
  Choose({"Help"});
  os.modulePath = "D:\\Moved\\Dusktray.exe";
  Choose({"Help"});
  EXPECT_EQ(
      os.CallsTo({"WinHelpA"}),
      (std::vector<std::string>{HelpContents(kHelpFile), HelpContents("D:\\Moved\\Dkthelp.hlp")}));
  Exit();
  // The help system's quit notice at the end names the last path too.
  EXPECT_EQ(os.CallsTo({"WinHelpA"}).back(),
            WinHelpCall("TApplication", "D:\\Moved\\Dkthelp.hlp", HELP_QUIT));
}

// --- Help on each Windows ---

constexpr platform::Version kWindows2000(5, 0, 2195);
constexpr platform::Version kWindowsXp(5, 1, 2600);
constexpr platform::Version kWindowsVista(6, 0, 6000);
constexpr platform::Version kWindows10(10, 0, 19045);

const std::string kOpenPage = ShellOpenCall("TForm1", "C:\\Program Files\\Dusktray\\Dkthelp.htm");

struct HelpCase {
  const char* name;
  platform::Version version;
  std::intptr_t shellResult;  // what ShellExecuteA gives for the page
  bool pageTried;
  bool winHelp;
};

void PrintTo(const HelpCase& windows, std::ostream* out) { *out << windows.name; }

class HelpTest : public CommandTest, public testing::WithParamInterface<HelpCase> {};

// Both roads to the help, the Help command and F1 in the menu once a form has been active.
TEST_P(HelpTest, HelpAndF1OpenThePageOnVistaAndLaterElseWinHelp) {
  os.windowsVersion = GetParam().version;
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
  for (std::uint32_t command : {HELP_CONTENTS, HELP_CONTEXT}) {
    if (GetParam().pageTried) expected.push_back(kOpenPage);
    if (GetParam().winHelp) expected.push_back(WinHelpCall("TForm1", kHelpFile, command));
  }
  EXPECT_EQ(os.CallsTo({"ShellExecuteA", "WinHelpA"}), expected);
  Exit();
  EXPECT_EQ(os.CallsTo({"WinHelpA"}).back(), WinHelpCall("TApplication", kHelpFile, HELP_QUIT))
      << "the end tells the help system, whichever way the help opened";
}

INSTANTIATE_TEST_SUITE_P(Windows, HelpTest,
                         testing::Values(HelpCase{"Windows2000", kWindows2000, 42, false, true},
                                         HelpCase{"WindowsXp", kWindowsXp, 42, false, true},
                                         HelpCase{"Vista", kWindowsVista, 42, true, false},
                                         HelpCase{"Windows10", kWindows10, 33, true, false},
                                         HelpCase{"Windows10PageMissing", kWindows10,
                                                  fake::ERROR_FILE_NOT_FOUND, true, true},
                                         // No program opens a page.
                                         HelpCase{"Windows10NoBrowser", kWindows10,
                                                  fake::SE_ERR_NOASSOC, true, true},
                                         HelpCase{"Windows10Result32", kWindows10, 32, true, true}),
                         testing::PrintToStringParamName());

TEST_F(CommandTest, OnVistaAndLaterThePageIsFoundBesideAMovedProgram) {
  os.windowsVersion = kWindows10;
  Start();
  os.modulePath = "D:\\Moved\\Dusktray.exe";
  Choose({"Help"});
  EXPECT_EQ(os.CallsTo({"ShellExecuteA", "WinHelpA"}),
            std::vector{ShellOpenCall("TForm1", "D:\\Moved\\Dkthelp.htm")});
  Exit();
  EXPECT_EQ(os.CallsTo({"WinHelpA"}),
            std::vector{WinHelpCall("TApplication", "D:\\Moved\\Dkthelp.hlp", HELP_QUIT)})
      << "Help still sets the help file";
}

// --- The menu's captions and the hot keys ---

// A caption's "(Alt+N)" promises that Alt+N is the program's and does what the item does; Alt+1,
// the screen saver's, is the one key no item announces.
TEST_F(CommandTest, EveryCaptionsAltKeyIsRegisteredAndRunsItsItem) {
  Start();
  os.TrayMouse(WM_RBUTTONUP);
  os.Settle();
  const std::vector<fake::MenuEntry> items = os.LastMenu().items;
  os.DismissMenu();
  os.Settle();

  // What the user and the system see: the requests, and the screen's title, which is cancelled.
  auto effect = [this](const std::function<void()>& command) {
    os.ClearCalls();
    command();
    std::vector<std::string> seen = Requests();
    if (ScreenUp()) {
      seen.push_back("screen " + Title());
      os.PressKey(VK_ESCAPE);
      os.Settle();
    }
    return seen;
  };
  std::set<char> announced{kScreenSaverKey.digit};
  for (const fake::MenuEntry& item : items) {
    std::size_t key = item.text.rfind("(Alt+");
    if (key == std::string::npos) continue;
    const char digit = item.text[key + 5];
    announced.insert(digit);
    auto press = [&] {
      os.PressHotKey(MOD_ALT, digit);
      os.Settle();
    };
    std::vector<std::string> chosen = effect([&] { Choose({item.text}); });
    EXPECT_FALSE(chosen.empty()) << item.text;
    EXPECT_EQ(effect(press), chosen) << item.text;
  }
  std::set<char> registered;
  for (const auto& [window, combination] : os.HotKeys()) {
    EXPECT_EQ(combination.first, MOD_ALT);
    registered.insert(static_cast<char>(combination.second));
  }
  EXPECT_EQ(registered, announced);
  Exit();
}

// The window text changes only with the command: a showing for the command shown last leaves it.
TEST_F(CommandTest, TheWindowTextIsSentOnlyWhenTheCommandChanges) {
  Start();
  auto showAndCancel = [this](const char* item) {
    Choose({item});
    ASSERT_TRUE(ScreenUp());
    os.PressKey(VK_ESCAPE);
    os.Settle();
  };
  showAndCancel(kShutDownItem);
  os.ClearCalls();
  showAndCancel(kShutDownItem);
  EXPECT_TRUE(os.CallsTo({"SetWindowTextA"}).empty());
  showAndCancel(kRebootItem);
  EXPECT_EQ(os.CallsTo({"SetWindowTextA"}),
            std::vector<std::string>{
                Call("SetWindowTextA", "TForm3", Quoted("! Rebooting Your System"))});
  EXPECT_EQ(WindowText(), "! Rebooting Your System");
  Exit();
}

// --- While a command waits ---

TEST_F(CommandTest, SecondSessionCommandWhileTheScreenIsUpOnlyReplacesTheTitle) {
  Start();
  os.PressHotKey(MOD_ALT, kShutDownKey.digit);
  os.Settle();
  ASSERT_TRUE(ScreenUp());
  os.ClearCalls();
  Choose({kRebootItem});
  EXPECT_EQ(Title(), "! Rebooting Your System");
  EXPECT_EQ(WindowText(), "! Rebooting Your System");
  EXPECT_TRUE(os.CallsTo({"ShowWindow"}).empty()) << "no second modal display";
  EXPECT_TRUE(os.MessageBoxes().empty()) << "no error box";
  EXPECT_TRUE(InOrder(os.Calls(), {Call("InvalidateRect", "TPanel", 4, 4, 261, 20, false),
                                   Call("BeginPaint", "TPanel")}))
      << "the new title is painted";

  // Commands that are never confirmed still run.
  Choose({"Display Settings"});
  EXPECT_EQ(os.CallsTo({"WinExec"}), std::vector<std::string>{kDisplaySettings});
  ASSERT_TRUE(ScreenUp());

  // The menu made the program's hidden window the foreground one: the user clicks OK.
  os.Click(Button("OK"));
  os.Settle();
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), std::vector<std::string>{kReboot});
  EXPECT_EQ(std::count(os.Calls().begin(), os.Calls().end(), kTaskbarMinimised), 1)
      << "one taskbar step, the first's";
  Exit();
}

TEST_F(CommandTest, SessionEndInsideTheScreenEndsTheProgramAndACancelledOneLeavesItUp) {
  Start();
  Choose({kLogOffItem});
  os.EndSession(/*othersAgree=*/false);
  os.Settle();
  ASSERT_FALSE(os.Ended());
  EXPECT_TRUE(ScreenUp());
  EXPECT_TRUE(os.HotKeys().empty());
  os.PressKey(VK_RETURN);
  os.Settle();
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), std::vector<std::string>{kLogOff});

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
  Choose({kStandbyItem});
  ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
  os.EndSession(/*othersAgree=*/false);
  os.Settle();
  ASSERT_FALSE(os.Ended());
  EXPECT_EQ(os.WaitingIn(), "MessageBoxA") << "the box is still up";
  os.EndSession();
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(os.TrayIcons().empty());
  EXPECT_TRUE(InOrder(os.Calls(), {CreateKeyCall(kOptionsKey), Call("ExitProcess", 0)}));
}

}  // namespace
