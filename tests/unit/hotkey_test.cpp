// The seven system-wide hot keys and their release.
#include <gtest/gtest.h>

#include "program_fixture.h"

using namespace platform::win;

namespace {

class HotKeyTest : public ProgramTest {
 protected:
  platform::Hwnd HotKeyWindow() const { return os.HotKeys().begin()->first.first; }
};

TEST_F(HotKeyTest, RegistersAltOneToSevenInOrderAfterTheOptionsAreRead) {
  Start();
  std::vector<std::string> expected;
  for (const HotKey& key : kHotKeys) {
    expected.push_back(Call("RegisterHotKey", kHotKeyWindow, key.id, MOD_ALT, key.digit));
  }
  EXPECT_EQ(os.CallsTo({"RegisterHotKey"}), expected);
  EXPECT_GT(IndexOf(os.Calls(), "RegisterHotKey"), IndexOf(os.Calls(), "RegOpenKeyExA"));
  EXPECT_EQ(os.HotKeys().size(), kHotKeyCount);
  Exit();
}

TEST_F(HotKeyTest, CombinationHeldElsewhereIsSilentlyAbsentAndNeverReleased) {
  os.heldHotKeys.insert({MOD_ALT, kLogOffKey.digit});
  Start();
  EXPECT_EQ(os.HotKeys().size(), kHotKeyCount - 1);
  EXPECT_TRUE(os.MessageBoxes().empty());
  os.ClearCalls();
  Exit();
  std::vector<std::string> released;
  for (const HotKey& key : kHotKeys) {
    if (key.id != kLogOffKey.id)
      released.push_back(Call("UnregisterHotKey", kHotKeyWindow, key.id));
  }
  EXPECT_EQ(os.CallsTo({"UnregisterHotKey"}), released);
}

struct Dispatch {
  const char* name;
  std::uintptr_t wParam;
  std::vector<std::string> calls;  // what the command asks of the system
};

void PrintTo(const Dispatch& dispatch, std::ostream* out) { *out << dispatch.name; }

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
    testing::Values(
        Dispatch{"ScreenSaver", kScreenSaverKey.id, {Call("Sleep", 500), kScreenSaverAsked}},
        Dispatch{
            "Standby", kStandbyKey.id, {Call("Sleep", 100), Call("SetSystemPowerState", -1, -1)}},
        Dispatch{"LogOff", kLogOffKey.id, {kLogOff}},
        Dispatch{"Restart", kRestartKey.id, {kLogOff}},
        Dispatch{"Reboot", kRebootKey.id, {kReboot}},
        Dispatch{"ShutDown", kShutDownKey.id, {kShutDown}},
        Dispatch{"Prompt", kPromptKey.id, {kCommandCom}},
        // Only the low 16 bits are the index.
        Dispatch{"ShutDownWithHighBits", 0x10000 + kShutDownKey.id, {kShutDown}},
        Dispatch{"PastTheLastKey", kHotKeyCount, {}}, Dispatch{"LargestIndex", 65535, {}}),
    testing::PrintToStringParamName());

// The close query arrives while Alt+6's screen is up, that is inside the hot-key component's
// own message; the session end is then cancelled and the command returns into the component.
TEST_F(HotKeyTest, ReleaseInsideItsOwnHotKeyCommandIsSafe) {
  Start();
  os.PressHotKey(MOD_ALT, kShutDownKey.digit);
  os.EndSession(/*othersAgree=*/false);
  os.Settle();
  EXPECT_TRUE(os.HotKeys().empty());
  EXPECT_EQ(os.CallsTo({"UnregisterHotKey"}).size(), kHotKeyCount);
  EXPECT_TRUE(ScreenUp());

  os.Post(os.Handle("TForm3"), WM_CLOSE);
  os.Settle();
  EXPECT_FALSE(os.Ended());
  EXPECT_EQ(os.CallsTo({"ShowWindow"}).back(), kTaskbarMinimised);

  // No hot key reaches the program any more, and the end releases nothing twice.
  os.ClearCalls();
  os.PressHotKey(MOD_ALT, kScreenSaverKey.digit);
  Exit();
  EXPECT_TRUE(os.CallsTo({"UnregisterHotKey", "RegisterHotKey", "Sleep"}).empty());
  EXPECT_EQ(os.ExitCode(), 0);
}

TEST_F(HotKeyTest, SessionEndingInsideTheScreenEndsTheProgram) {
  Start();
  os.PressHotKey(MOD_ALT, kShutDownKey.digit);
  os.EndSession();
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_EQ(os.CallsTo({"UnregisterHotKey"}).size(), kHotKeyCount);
  EXPECT_TRUE(os.TrayIcons().empty());
}

}  // namespace
