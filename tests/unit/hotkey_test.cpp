// The seven system-wide hot keys and their release.
#include <gtest/gtest.h>

#include "program.h"

using namespace platform::win;

namespace {

class HotKeyTest : public ProgramTest {
 protected:
  void WarningsOff() { os.SetValue(kOptionsKey, "SetMenu", REG_SZ, "Show Warnings"); }
  platform::Hwnd HotKeyWindow() const { return os.HotKeys().begin()->first.first; }
};

TEST_F(HotKeyTest, RegistersAltOneToSevenInOrderAfterTheOptionsAreRead) {
  Start();
  std::vector<std::string> expected;
  for (std::size_t id = 0; id < kHotKeyCount; ++id) {
    expected.push_back("RegisterHotKey(TPUtilWindow#2, " + std::to_string(id) + ", 1, " +
                       std::to_string('1' + id) + ")");
  }
  EXPECT_EQ(os.CallsTo({"RegisterHotKey"}), expected);
  EXPECT_GT(IndexOf(os.Calls(), "RegisterHotKey"), IndexOf(os.Calls(), "RegOpenKeyExA"));
  EXPECT_EQ(os.HotKeys().size(), kHotKeyCount);
  Exit();
}

TEST_F(HotKeyTest, CombinationHeldElsewhereIsSilentlyAbsentAndNeverReleased) {
  os.heldHotKeys.insert({MOD_ALT, '3'});
  Start();
  EXPECT_EQ(os.HotKeys().size(), 6u);
  EXPECT_TRUE(os.MessageBoxes().empty());
  os.ClearCalls();
  Exit();
  std::vector<std::string> released = os.CallsTo({"UnregisterHotKey"});
  EXPECT_EQ(released,
            (std::vector<std::string>{
                "UnregisterHotKey(TPUtilWindow#2, 0)", "UnregisterHotKey(TPUtilWindow#2, 1)",
                "UnregisterHotKey(TPUtilWindow#2, 3)", "UnregisterHotKey(TPUtilWindow#2, 4)",
                "UnregisterHotKey(TPUtilWindow#2, 5)", "UnregisterHotKey(TPUtilWindow#2, 6)"}));
}

struct Dispatch {
  std::uintptr_t wParam;
  std::vector<std::string> calls;  // what the command asks of the system
};

class HotKeyDispatchTest : public HotKeyTest, public testing::WithParamInterface<Dispatch> {};

TEST_P(HotKeyDispatchTest, IndexSelectsTheCommand) {
  WarningsOff();
  Start();
  os.ClearCalls();
  os.Post(HotKeyWindow(), WM_HOTKEY, GetParam().wParam);
  os.Settle();
  std::vector<std::string> requests =
      os.CallsTo({"Sleep", "PostMessageA", "SetSystemPowerState", "ExitWindowsEx", "WinExec"});
  EXPECT_EQ(requests, GetParam().calls);
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Table, HotKeyDispatchTest,
    testing::Values(Dispatch{0, {"Sleep(500)", "PostMessageA(#32769, 274, 61760, 0)"}},
                    Dispatch{1, {"Sleep(100)", "SetSystemPowerState(-1, -1)"}},
                    Dispatch{2, {"ExitWindowsEx(0, 0)"}}, Dispatch{3, {"ExitWindowsEx(0, 0)"}},
                    Dispatch{4, {"ExitWindowsEx(2, 0)"}}, Dispatch{5, {"ExitWindowsEx(1, 0)"}},
                    Dispatch{6, {"WinExec(\"C:\\WINDOWS\\system32\\command.com\", 1)"}},
                    // Only the low 16 bits are the index.
                    Dispatch{0x10005, {"ExitWindowsEx(1, 0)"}}, Dispatch{kHotKeyCount, {}},
                    Dispatch{65535, {}}));

TEST_F(HotKeyTest, SessionCommandByHotKeyPassesTheGateAndTheScreen) {
  Start();
  os.ClearCalls();
  os.PressHotKey(MOD_ALT, '6');
  os.Settle();
  ASSERT_TRUE(os.FindOwnWindow("TForm3"));
  EXPECT_TRUE(os.FindOwnWindow("TForm3")->visible);
  EXPECT_LT(IndexOf(os.Calls(), "RegOpenKeyExA"), IndexOf(os.Calls(), "ShowWindow(TForm3"));
  ASSERT_FALSE(os.Texts().empty());
  const std::string title = os.Texts().back().text;  // as painted
  os.Post(os.Handle("TForm3"), WM_CLOSE);
  os.Settle();
  EXPECT_EQ(title, "! Shutting Down Your Computer");
  EXPECT_TRUE(os.CallsTo({"ExitWindowsEx"}).empty());
  EXPECT_EQ(os.CallsTo({"ShowWindow"}).back(), "ShowWindow(Shell_TrayWnd, 6)");
  Exit();
}

// The close query arrives while Alt+6's screen is up, that is inside the hot-key component's
// own message; the session end is then cancelled and the command returns into the component.
TEST_F(HotKeyTest, ReleaseInsideItsOwnHotKeyCommandIsSafe) {
  Start();
  os.PressHotKey(MOD_ALT, '6');
  os.EndSession(/*othersAgree=*/false);
  os.Settle();
  EXPECT_TRUE(os.HotKeys().empty());
  EXPECT_EQ(os.CallsTo({"UnregisterHotKey"}).size(), kHotKeyCount);
  EXPECT_TRUE(os.FindOwnWindow("TForm3")->visible);

  os.Post(os.Handle("TForm3"), WM_CLOSE);
  os.Settle();
  EXPECT_FALSE(os.Ended());
  EXPECT_EQ(os.CallsTo({"ShowWindow"}).back(), "ShowWindow(Shell_TrayWnd, 6)");

  // No hot key reaches the program any more, and the end releases nothing twice.
  os.ClearCalls();
  os.PressHotKey(MOD_ALT, '1');
  Exit();
  EXPECT_TRUE(os.CallsTo({"UnregisterHotKey", "RegisterHotKey", "Sleep"}).empty());
  EXPECT_EQ(os.ExitCode(), 0);
}

TEST_F(HotKeyTest, SessionEndingInsideTheScreenEndsTheProgram) {
  Start();
  os.PressHotKey(MOD_ALT, '6');
  os.EndSession();
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_EQ(os.CallsTo({"UnregisterHotKey"}).size(), kHotKeyCount);
  EXPECT_TRUE(os.TrayIcons().empty());
}

}  // namespace
