// The two options in the registry.
#include <gtest/gtest.h>

#include <optional>

#include "os/os.h"
#include "os/registry.h"
#include "program_fixture.h"
#include "settings/options_store.h"

using namespace platform::win;

namespace {

// The store stands on the platform alone: no application object, no program running.
TEST(OptionsStoreTest, SavesAndReadsBothBackOnThePlatformAlone) {
  fake::FakePlatform platform;
  os::Use(platform);
  EXPECT_FALSE(options_store::WarningsOff());
  EXPECT_FALSE(options_store::StartsWithWindows());
  EXPECT_TRUE(options_store::Save(false, true));
  EXPECT_TRUE(options_store::WarningsOff());
  EXPECT_TRUE(options_store::StartsWithWindows());
  EXPECT_EQ(platform.Value(kRunKey, "WinMenu")->data, "\"" + platform.modulePath + "\"" + '\0');
  EXPECT_EQ(platform.OpenKeyCount(), 0);

  platform.registryFull = true;
  EXPECT_THROW((void)options_store::Save(false, false), os::ERegistryException);
}

class SettingsTest : public ProgramTest {
 protected:
  // Whether the menu, opened afresh, shows the option with this caption ticked.
  bool Ticked(const std::string& caption) {
    os.TrayMouse(WM_RBUTTONUP);
    os.Settle();
    std::optional<bool> ticked;
    for (const fake::MenuEntry& item : os.LastMenu().items) {
      if (item.text != "Options") continue;
      for (const fake::MenuEntry& option : item.items) {
        if (option.text == caption) ticked = (option.flags & MF_CHECKED) != 0;
      }
    }
    os.DismissMenu();
    os.Settle();
    EXPECT_TRUE(ticked.has_value()) << "the menu has no option \"" << caption << "\"";
    return ticked.value_or(false);
  }
  const std::string kQuotedProgram = std::string("\"") + kProgram + "\"";
  const std::string kNotSaved =
      "Start With Windows could not be changed. Run Dusktray as administrator to change it.";
};

TEST_F(SettingsTest, FirstRunTicksShowWarningsOnlyAndWritesNothing) {
  Start();
  EXPECT_TRUE(Ticked("Show Warnings"));
  EXPECT_FALSE(Ticked("Start With Windows"));
  EXPECT_FALSE(os.KeyExists(kOptionsKey));
  // A key that is missing is never asked for a value.
  EXPECT_TRUE(os.CallsTo({"RegQueryValueExA", "RegCloseKey"}).empty());
  Exit();
  // The end of the first run creates the key, with warnings on: no SetMenu in it.
  EXPECT_TRUE(os.KeyExists(kOptionsKey));
  EXPECT_FALSE(os.Value(kOptionsKey, "SetMenu"));
}

TEST_F(SettingsTest, ShowWarningsWritesAndDeletesSetMenuAndSettlesWinMenuToo) {
  Start();
  os.ClearCalls();
  Choose({"Options", "Show Warnings"});
  EXPECT_TRUE(InOrder(os.Calls(), {
                                      CreateKeyCall(kOptionsKey),
                                      Call("RegSetValueExA", Quoted(kOptionsKey), Quoted("SetMenu"),
                                           REG_SZ, Quoted("Show Warnings"), 14),
                                      Call("RegCloseKey", Quoted(kOptionsKey)),
                                      CreateKeyCall(kRunKey),
                                      Call("RegDeleteValueA", Quoted(kRunKey), Quoted("WinMenu")),
                                      Call("RegCloseKey", Quoted(kRunKey)),
                                  }));
  auto setMenu = os.Value(kOptionsKey, "SetMenu");
  ASSERT_TRUE(setMenu);
  EXPECT_EQ(setMenu->type, REG_SZ);
  EXPECT_EQ(setMenu->data, std::string("Show Warnings\0", 14));
  EXPECT_FALSE(Ticked("Show Warnings"));

  Choose({"Options", "Show Warnings"});
  EXPECT_FALSE(os.Value(kOptionsKey, "SetMenu"));
  EXPECT_TRUE(os.KeyExists(kOptionsKey));
  EXPECT_TRUE(Ticked("Show Warnings"));
  EXPECT_EQ(os.OpenKeyCount(), 0);
  Exit();
}

TEST_F(SettingsTest, StartWithWindowsRecordsTheRunningCopysQuotedPath) {
  os.SetValue(kRunKey, "WinMenu", REG_SZ, "\"D:\\old copy\\Dusktray.exe\"");
  Start();
  EXPECT_TRUE(Ticked("Start With Windows"));

  // Any save refreshes the entry with this copy's path while the item stays ticked.
  Choose({"Options", "Show Warnings"});
  ASSERT_TRUE(os.Value(kRunKey, "WinMenu"));
  EXPECT_EQ(os.Value(kRunKey, "WinMenu")->data, kQuotedProgram + '\0');
  EXPECT_EQ(os.Value(kRunKey, "WinMenu")->type, REG_SZ);

  Choose({"Options", "Start With Windows"});
  EXPECT_FALSE(os.Value(kRunKey, "WinMenu"));
  EXPECT_FALSE(Ticked("Start With Windows"));
  Choose({"Options", "Start With Windows"});
  EXPECT_EQ(os.Value(kRunKey, "WinMenu")->data, kQuotedProgram + '\0');
  Exit();
}

TEST_F(SettingsTest, PathOutsideAsciiIsRecordedByteForByte) {
  os.modulePath =
      "C:\\Users\\Jos\xe9\\Werkzeug \xfc"
      "ber\\Dusktray.exe";  // code page 1252
  Start();
  Choose({"Options", "Start With Windows"});
  ASSERT_TRUE(os.Value(kRunKey, "WinMenu"));
  EXPECT_EQ(os.Value(kRunKey, "WinMenu")->data, "\"" + os.modulePath + "\"" + '\0');
  Exit();
}

// Only a value's presence counts, whatever its type and data.
class SetMenuPresenceTest
    : public SettingsTest,
      public testing::WithParamInterface<std::pair<std::uint32_t, std::string>> {};

TEST_P(SetMenuPresenceTest, AnySetMenuMeansWarningsOff) {
  auto [type, data] = GetParam();
  os.SetValue(kOptionsKey, "SetMenu", type, data);
  Start();
  EXPECT_FALSE(Ticked("Show Warnings"));
  Exit();
}

INSTANTIATE_TEST_SUITE_P(Values, SetMenuPresenceTest,
                         testing::Values(std::pair{REG_SZ, std::string("Show Warnings\0", 14)},
                                         std::pair{REG_SZ, std::string("\0", 1)},
                                         std::pair{REG_SZ, std::string()},
                                         std::pair{fake::REG_DWORD, std::string("\1\0\0\0", 4)},
                                         std::pair{fake::REG_BINARY, std::string(5000, '\xff')}));

TEST_F(SettingsTest, WithoutWriteRightsBothReadAbsentAndAFailedWriteIsShown) {
  os.SetValue(kOptionsKey, "SetMenu", REG_SZ, "x");
  os.SetValue(kRunKey, "WinMenu", REG_SZ, "x");
  os.DenyWriteAccess("");
  Start();
  EXPECT_TRUE(Ticked("Show Warnings"));
  EXPECT_FALSE(Ticked("Start With Windows"));

  // With warnings on, a save deletes nothing it can reach; only the tick that was not saved is
  // told.
  os.ClearCalls();
  os.TrayMouse(WM_RBUTTONUP);
  os.ChooseMenu({"Options", "Start With Windows"});
  os.Settle();
  ASSERT_TRUE(BoxShows(kNotSaved, MB_ICONINFORMATION | MB_OK));
  EXPECT_TRUE(os.CallsTo({"RegSetValueExA", "RegDeleteValueA"}).empty());
  os.AnswerMessageBox();
  os.Settle();

  os.ClearCalls();
  os.TrayMouse(WM_RBUTTONUP);
  os.ChooseMenu({"Options", "Show Warnings"});
  os.Settle();
  ASSERT_TRUE(ErrorBoxShows("Failed to set data for 'SetMenu'"));
  // The failed write ends the save: the Run key is not touched.
  EXPECT_EQ(os.CallsTo({"RegCreateKeyExA"}), std::vector{CreateKeyCall(kOptionsKey)});
  os.AnswerMessageBox();
  os.Settle();
  EXPECT_FALSE(Ticked("Show Warnings"));

  // The end of the program shows the same box and still ends, with the icon removed.
  Exit();
  ASSERT_FALSE(os.Ended());
  ASSERT_TRUE(ErrorBoxShows("Failed to set data for 'SetMenu'"));
  os.AnswerMessageBox();
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(os.TrayIcons().empty());
  EXPECT_EQ(os.Value(kOptionsKey, "SetMenu")->data, "x");
}

// --- "Start With Windows" where the Run key cannot be opened ---

// How the Run key refuses the save, and whether a WinMenu stands in it.
struct RunKey {
  const char* name;
  bool fullAccessRefused;  // as to a copy that is not elevated; else only creating it fails
  bool winMenu;
};

void PrintTo(const RunKey& runKey, std::ostream* out) { *out << runKey.name; }

class UnsavedRunKeyTest : public SettingsTest, public testing::WithParamInterface<RunKey> {
 protected:
  void SetUp() override {
    if (GetParam().winMenu) os.SetValue(kRunKey, "WinMenu", REG_SZ, kQuotedProgram);
    if (GetParam().fullAccessRefused) {
      os.DenyWriteAccess(kRunKey);
    } else {
      os.RefuseCreate(kRunKey);
    }
  }
  void ToggleStartWithWindows() {
    os.TrayMouse(WM_RBUTTONUP);
    os.ChooseMenu({"Options", "Start With Windows"});
    os.Settle();
  }
  // The information box, the only one open, while the program waits for it; then OK.
  void NotSavedIsShown() {
    ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
    ASSERT_TRUE(BoxShows(kNotSaved, MB_ICONINFORMATION | MB_OK));
    os.AnswerMessageBox();
    os.Settle();
  }
};

class DisagreeingTickTest : public UnsavedRunKeyTest {};

// Ticked where WinMenu is missing, or unticked where it stays: every save that leaves the two
// apart is followed by the box, the one at Exit too; the tick keeps its new state.
TEST_P(DisagreeingTickTest, EverySaveThatLeavesThemApartSaysSo) {
  const bool present = GetParam().winMenu;
  Start();
  ASSERT_EQ(Ticked("Start With Windows"), present);
  os.ClearCalls();
  ToggleStartWithWindows();
  EXPECT_TRUE(InOrder(os.Calls(), {CreateKeyCall(kRunKey), OpenKeyCall(kRunKey),
                                   Call("MessageBoxA", "TApplication", Quoted(kNotSaved),
                                        Quoted("Dusktray"), MB_ICONINFORMATION | MB_OK)}))
      << "the presence is checked after the save, as at start-up";
  NotSavedIsShown();
  EXPECT_EQ(Ticked("Start With Windows"), !present);
  EXPECT_EQ(os.Value(kRunKey, "WinMenu").has_value(), present);

  Choose({"Options", "Show Warnings"});
  NotSavedIsShown();
  Exit();
  NotSavedIsShown();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_EQ(os.MessageBoxes().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    BothDirections, DisagreeingTickTest,
    testing::Values(
        RunKey{.name = "TickedWithoutWinMenu", .fullAccessRefused = true, .winMenu = false},
        RunKey{.name = "UntickedWithWinMenu", .fullAccessRefused = false, .winMenu = true}),
    testing::PrintToStringParamName());

class AgreeingTickTest : public UnsavedRunKeyTest {};

// The tick says what the registry says: saves and Exit show nothing. A WinMenu that an
// administrator made reads as absent where full access is refused, and the item is unticked.
TEST_P(AgreeingTickTest, SavesAndExitShowNothing) {
  Start();
  EXPECT_EQ(Ticked("Start With Windows"), GetParam().winMenu && !GetParam().fullAccessRefused);
  Choose({"Options", "Show Warnings"});
  Exit();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_TRUE(os.MessageBoxes().empty());
  EXPECT_EQ(os.Value(kRunKey, "WinMenu").has_value(), GetParam().winMenu);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AgreeingTickTest,
    testing::Values(RunKey{.name = "NotElevated", .fullAccessRefused = true, .winMenu = false},
                    RunKey{.name = "NotElevatedWithAnAdministratorsEntry",
                           .fullAccessRefused = true,
                           .winMenu = true},
                    RunKey{
                        .name = "TickedWithWinMenu", .fullAccessRefused = false, .winMenu = true}),
    testing::PrintToStringParamName());

// The session's end saves without a box: nobody would answer it, and it would hold the end up.
TEST_F(SettingsTest, TheSessionsEndSavesADisagreeingTickWithoutABox) {
  os.DenyWriteAccess(kRunKey);
  Start();
  os.TrayMouse(WM_RBUTTONUP);
  os.ChooseMenu({"Options", "Start With Windows"});
  os.Settle();
  ASSERT_EQ(os.OpenMessageBoxes().size(), 1u);
  os.AnswerMessageBox();
  os.Settle();

  os.ClearCalls();
  os.EndSession();
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_EQ(os.MessageBoxes().size(), 1u);
  EXPECT_TRUE(os.TrayIcons().empty());
}

TEST_F(SettingsTest, ChangesByOtherProgramsCountAtTheNextCheck) {
  Start();
  WarningsOff();
  os.ClearCalls();
  Choose({kShutDownItem});
  // Warnings are off in the registry now: the request goes out without confirmation.
  EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}), std::vector{kShutDown});
  EXPECT_FALSE(ScreenUp());
  EXPECT_TRUE(os.CallsTo({"ShowWindow"}).empty());
  EXPECT_TRUE(Ticked("Show Warnings"));
  // The next save puts the menu's state back.
  Choose({"Options", "Start With Windows"});
  EXPECT_FALSE(os.Value(kOptionsKey, "SetMenu"));
  Exit();
}

// A value removed while the program runs (an uninstall deleting WinMenu, the user in another
// tool) is not written back by the end unless the user changed that option in this run; every
// other end writes both options as the marks say.
struct EndCase {
  const char* name;
  bool winMenu;        // the value concerned: WinMenu, else SetMenu
  bool atStart;        // present when the program starts
  bool toggledTwice;   // the user changes the option and back, before the removal
  bool removed;        // another program deletes it while the program runs
  bool sessionEnd;     // the session ends, else Exit
  bool presentAtLast;  // after the end
};

void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }

class EndTest : public SettingsTest, public testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, TheEndWritesBackOnlyWhatTheUserChoseOrTheRegistryStillHolds) {
  const EndCase& c = GetParam();
  const char* key = c.winMenu ? kRunKey : kOptionsKey;
  const char* value = c.winMenu ? "WinMenu" : "SetMenu";
  const char* caption = c.winMenu ? "Start With Windows" : "Show Warnings";
  if (c.atStart) os.SetValue(key, value, REG_SZ, "\"D:\\old copy\\Dusktray.exe\"");
  Start();
  if (c.toggledTwice) {
    Choose({"Options", caption});
    Choose({"Options", caption});
  }
  if (c.removed) os.DeleteValue(key, value);
  if (c.sessionEnd) {
    os.EndSession();
    os.Settle();
  } else {
    Exit();
  }
  ASSERT_TRUE(os.Ended());
  const std::optional<fake::RegValue> last = os.Value(key, value);
  EXPECT_EQ(last.has_value(), c.presentAtLast);
  if (last && c.winMenu) {
    EXPECT_EQ(last->data, kQuotedProgram + '\0') << "this copy's path";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndTest,
    testing::Values(
        EndCase{"WinMenuRemovedByAnUninstall", true, true, false, true, false, false},
        EndCase{"WinMenuRemovedThenTheSessionEnds", true, true, false, true, true, false},
        EndCase{"SetMenuRemovedInAnotherTool", false, true, false, true, false, false},
        EndCase{"WinMenuTheUserChoseThenRemoved", true, true, true, true, false, true},
        EndCase{"SetMenuTheUserChoseThenRemoved", false, true, true, true, true, true},
        EndCase{"WinMenuKeptIsWrittenWithThisCopysPath", true, true, false, false, false, true},
        EndCase{"SetMenuKept", false, true, false, false, true, true},
        EndCase{"WinMenuNeverThere", true, false, false, false, false, false}),
    testing::PrintToStringParamName());

}  // namespace
