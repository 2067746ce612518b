// The fixtures over the recording platform, and the expected calls written the way it records
// them, with Windows' names for the values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "fake/call_text.h"
#include "fake/fake_platform.h"

using fake::Arg;
using fake::Call;
using fake::CallStart;
using fake::Quoted;

namespace platform {
inline void PrintTo(const Size& size, std::ostream* out) { *out << size.cx << "x" << size.cy; }
}  // namespace platform

inline constexpr const char* kOptionsKey = "Software\\Vernwood\\Dusktray\\1.0";
inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kPolicyKey = "Software\\Policies\\Vernwood\\Dusktray";
inline constexpr const char* kProgram = "C:\\Program Files\\Dusktray\\Dusktray.exe";
inline constexpr const char* kHelpFile = "C:\\Program Files\\Dusktray\\Dkthelp.hlp";
// The menu's items that name a hot key, as the menu writes them, spacing and all.
inline constexpr const char* kStandbyItem = "Standby   (Alt+2)";
inline constexpr const char* kLogOffItem = "LogOff   (Alt+3)";
inline constexpr const char* kRestartItem = "Restart Windows  (Alt+4)";
inline constexpr const char* kRebootItem = "Reboot   (Alt+5)";
inline constexpr const char* kShutDownItem = "ShutDown  (Alt+6)";
inline constexpr const char* kPromptItem = "MS-DOS Prompt  (Alt+7)";

// The calls to `names` after the last pop-up menu returned: a chosen command's own, without the
// look at the policy that opening the menu takes.
inline std::vector<std::string> CallsAfterMenu(const fake::FakePlatform& os,
                                               std::initializer_list<std::string_view> names) {
  const std::vector<std::string>& all = os.Calls();
  auto menu = std::find_if(all.rbegin(), all.rend(), [](const std::string& call) {
    return call.starts_with("TrackPopupMenu(");
  });
  std::vector<std::string> after;
  for (auto call = menu.base(); call != all.end(); ++call) {
    for (std::string_view name : names) {
      if (call->starts_with(std::string(name) + "(")) after.push_back(*call);
    }
  }
  return after;
}

// A hot key of the program: Alt with a digit of the main keyboard, and the id it is registered
// and reported with.
struct HotKey {
  int id;
  char digit;
};
inline constexpr HotKey kScreenSaverKey{0, '1'};
inline constexpr HotKey kStandbyKey{1, '2'};
inline constexpr HotKey kLogOffKey{2, '3'};
inline constexpr HotKey kRestartKey{3, '4'};
inline constexpr HotKey kRebootKey{4, '5'};
inline constexpr HotKey kShutDownKey{5, '6'};
inline constexpr HotKey kPromptKey{6, '7'};
// All of them, in the order they are registered.
inline constexpr HotKey kHotKeys[] = {kScreenSaverKey, kStandbyKey,  kLogOffKey, kRestartKey,
                                      kRebootKey,      kShutDownKey, kPromptKey};
inline constexpr std::size_t kHotKeyCount = std::size(kHotKeys);

// The windows that are no form, by the names the call log gives them: the icon's window is the
// first TPUtilWindow that start-up makes, the hot keys' the second.
inline constexpr const char* kIconWindow = "TPUtilWindow";
inline constexpr const char* kHotKeyWindow = "TPUtilWindow#2";
inline constexpr const char* kDesktopWindow = "#32769";
inline constexpr const char* kTaskbar = "Shell_TrayWnd";

// The recording platform's system colours, as pixels.
inline constexpr std::uint32_t kLight = 0xFFFFFF;
inline constexpr std::uint32_t kDark = 0x808080;
inline constexpr std::uint32_t kFace = 0xD4D0C8;
inline constexpr std::uint32_t kBackground = 0x3A6EA5;  // the desktop's
inline constexpr std::uint32_t kBlack = 0x000000;

// The calls the tests meet most.
inline const std::string kScreenSaverAsked = Call(
    "PostMessageA", kDesktopWindow, platform::win::WM_SYSCOMMAND, platform::win::SC_SCREENSAVE, 0);
inline const std::string kTaskbarMinimised =
    Call("ShowWindow", kTaskbar, platform::win::SW_MINIMIZE);
inline const std::string kLogOff = Call("ExitWindowsEx", platform::win::EWX_LOGOFF, 0);
inline const std::string kReboot = Call("ExitWindowsEx", platform::win::EWX_REBOOT, 0);
inline const std::string kShutDown = Call("ExitWindowsEx", platform::win::EWX_SHUTDOWN, 0);

// A program started as the user would start it: a normal window.
inline std::string WinExecCall(std::string_view commandLine) {
  return Call("WinExec", Quoted(commandLine), platform::win::SW_SHOWNORMAL);
}
inline const std::string kDisplaySettings =
    WinExecCall("C:\\WINDOWS\\system32\\CONTROL.EXE DESK.CPL");
inline const std::string kCommandCom = WinExecCall("C:\\WINDOWS\\system32\\command.com");

// The help system asked for a window's help, in `command`'s way (HELP_CONTENTS, HELP_QUIT, ...).
inline std::string WinHelpCall(const char* window, std::string_view helpFile,
                               std::uint32_t command) {
  return Call("WinHelpA", window, Quoted(helpFile), command, 0);
}

// The shell asked to open a page or an address, in a normal window.
inline std::string ShellOpenCall(const char* owner, std::string_view file) {
  return Call("ShellExecuteA", owner, Quoted("open"), Quoted(file), "NULL", "NULL",
              platform::win::SW_SHOWNORMAL);
}

// A key under HKEY_LOCAL_MACHINE opened, to read the options, or created, to save them.
inline std::string OpenKeyCall(const char* key) {
  return Call("RegOpenKeyExA", "HKEY_LOCAL_MACHINE", Quoted(key), platform::win::KEY_ALL_ACCESS);
}
inline std::string CreateKeyCall(const char* key) {
  return Call("RegCreateKeyExA", "HKEY_LOCAL_MACHINE", Quoted(key),
              platform::win::REG_OPTION_NON_VOLATILE, platform::win::KEY_ALL_ACCESS);
}

// The tray icon added or removed ("NIM_ADD", "NIM_DELETE"), its version set ("NIM_SETVERSION"),
// the focus given back ("NIM_SETFOCUS"): the program icon's small frame, with "Dusktray" as its
// tip, in the structure of Windows 2000's shell, the double's.
inline std::string TrayIconCall(const char* message, std::uint32_t version = 0,
                                std::uint32_t size = platform::win::NOTIFYICONDATAA_V2_SIZE,
                                std::uint32_t flags = platform::win::NIF_MESSAGE |
                                                      platform::win::NIF_ICON |
                                                      platform::win::NIF_TIP) {
  return Call("Shell_NotifyIconA", message, size, kIconWindow, 1, flags, platform::win::WM_USER + 1,
              "MAINICON 16x16", Quoted("Dusktray"), version);
}

// The recording platform, and what the tests ask of the windows on it.
class PlatformTest : public testing::Test {
 protected:
  platform::Hwnd Button(std::string_view caption) const { return os.Handle("BUTTON", caption); }
  // BS_PUSHBUTTON or BS_DEFPUSHBUTTON: whether the button wears the default button's frame.
  std::uint32_t ButtonType(std::string_view caption) const {
    return os.WindowOf(Button(caption)).params.style & fake::BS_TYPEMASK;
  }
  // Whether a window of the class is there and visible.
  bool Visible(std::string_view className) const;
  // Whether the one message box up is the program's, of this type and showing `text`.
  testing::AssertionResult BoxShows(std::string_view text, std::uint32_t type) const;
  // Whether it is the error box.
  testing::AssertionResult ErrorBoxShows(std::string_view text) const {
    return BoxShows(text, platform::win::MB_OK | platform::win::MB_ICONSTOP);
  }

  fake::FakePlatform os;
};

// Runs the whole program over the recording platform.
class ProgramTest : public PlatformTest {
 protected:
  void Start() { os.Start(DusktrayMain); }

  // Right click on the tray icon, then the menu item with these captions.
  void Choose(std::vector<std::string> path) {
    os.TrayMouse(platform::win::WM_RBUTTONUP);
    os.ChooseMenu(std::move(path));
    os.Settle();
  }
  void Exit() { Choose({"Exit"}); }

  // "Show Warnings" unticked, as a save leaves it in the registry.
  void WarningsOff() {
    os.SetValue(kOptionsKey, "SetMenu", platform::win::REG_SZ, "Show Warnings");
  }
  bool ScreenUp() const { return Visible("TForm3"); }
};

// A screen reader's view of a window as an outline: one line an object, indented by its depth,
// with its role, name, states, default action and location, e.g.
// `button "OK" focusable focused default Press @255,140,330,165`. Empty for no view.
std::vector<std::string> Outline(const std::optional<platform::AccessibleObject>& object);

// A form as Windows shows it, painted anew: one line for each of its windows, the form's first
// and then those on it (their place in their parent), with its size, client area, font and a
// digest of its pixels; then every text and icon the painting drew, where and how. The call log
// is cleared.
std::vector<std::string> Drawn(fake::FakePlatform& os, const std::vector<platform::Hwnd>& windows);

// Whether `expected` occurs in `calls` in this order, other calls in between allowed.
testing::AssertionResult InOrder(const std::vector<std::string>& calls,
                                 const std::vector<std::string>& expected);

// The position of the first call that begins with `prefix`, or calls.size().
std::size_t IndexOf(const std::vector<std::string>& calls, std::string_view prefix);
