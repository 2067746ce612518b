// An administrator's policy for "Show Warnings": ShowWarnings under the policy key decides over
// SetMenu while it holds, the item shows it greyed, and no save touches SetMenu meanwhile.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "program_fixture.h"

using namespace platform::win;

namespace {

// A REG_DWORD's four bytes, as Windows stores them.
std::string Dword(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  return bytes;
}

class PolicyTest : public ProgramTest {
 protected:
  void SetPolicy(std::uint32_t type, const std::string& data) {
    os.SetValue(kPolicyKey, "ShowWarnings", type, data);
  }
  // "Show Warnings" in the menu, opened afresh and closed again.
  fake::MenuEntry Warn1Item() {
    os.TrayMouse(WM_RBUTTONUP);
    os.Settle();
    fake::MenuEntry found;
    for (const fake::MenuEntry& item : os.LastMenu().items) {
      for (const fake::MenuEntry& option : item.items) {
        if (option.text == "Show Warnings") found = option;
      }
    }
    os.DismissMenu();
    os.Settle();
    EXPECT_EQ(found.text, "Show Warnings");
    return found;
  }
  // Whether LogOff by its hot key shows the screen (which Esc then cancels) or logs off at once.
  bool LogOffConfirms() {
    os.ClearCalls();
    os.PressHotKey(MOD_ALT, kLogOffKey.digit);
    os.Settle();
    const bool shown = ScreenUp();
    EXPECT_EQ(os.CallsTo({"ExitWindowsEx"}).empty(), shown);
    if (shown) {
      os.PressKey(VK_ESCAPE);
      os.Settle();
    }
    return shown;
  }
  // The program's writes and deletions of SetMenu.
  std::vector<std::string> SetMenuSaves() const {
    std::vector<std::string> saves;
    for (const std::string& call : os.CallsTo({"RegSetValueExA", "RegDeleteValueA"})) {
      if (call.find("\"SetMenu\"") != std::string::npos) saves.push_back(call);
    }
    return saves;
  }
};

struct PolicyCase {
  const char* name;
  std::optional<std::uint32_t> type;  // none: no policy value
  std::string data;
  bool setMenu;
  bool confirms;  // LogOff shows the screen, the item is ticked
  bool held;      // the item is greyed
};

void PrintTo(const PolicyCase& c, std::ostream* out) { *out << c.name; }

class PolicyTableTest : public PolicyTest, public testing::WithParamInterface<PolicyCase> {};

TEST_P(PolicyTableTest, ThePolicyWinsOverSetMenuAndTheEndLeavesSetMenuAlone) {
  const PolicyCase& c = GetParam();
  if (c.type) SetPolicy(*c.type, c.data);
  if (c.setMenu) WarningsOff();
  Start();
  const fake::MenuEntry item = Warn1Item();
  EXPECT_EQ((item.flags & MF_CHECKED) != 0, c.confirms);
  EXPECT_EQ((item.flags & MF_GRAYED) != 0, c.held);
  EXPECT_EQ(LogOffConfirms(), c.confirms);
  Exit();
  EXPECT_EQ(os.Value(kOptionsKey, "SetMenu").has_value(), c.setMenu);
  if (c.held) {
    EXPECT_EQ(SetMenuSaves(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PolicyTableTest,
    testing::Values(
        PolicyCase{"AlwaysOverSetMenu", REG_DWORD, Dword(1), true, true, true},
        PolicyCase{"Always", REG_DWORD, Dword(1), false, true, true},
        PolicyCase{"NeverOverNoSetMenu", REG_DWORD, Dword(0), false, false, true},
        PolicyCase{"NeverWithSetMenu", REG_DWORD, Dword(0), true, false, true},
        PolicyCase{"NoneWithSetMenu", std::nullopt, "", true, false, false},
        PolicyCase{"None", std::nullopt, "", false, true, false},
        // Of another type, or out of range: no policy.
        PolicyCase{"TwoIsNone", REG_DWORD, Dword(2), true, false, false},
        PolicyCase{"AllBitsIsNone", REG_DWORD, Dword(0xFFFFFFFF), false, true, false},
        PolicyCase{"TextIsNone", REG_SZ, std::string("1\0", 2), true, false, false},
        PolicyCase{"BinaryIsNone", 3 /* REG_BINARY */, Dword(1), true, false, false},
        PolicyCase{"ShortDwordIsNone", REG_DWORD, std::string("\1", 1), true, false, false},
        PolicyCase{"LongDwordIsNone", REG_DWORD, Dword(1) + Dword(0), true, false, false}),
    [](const testing::TestParamInfo<PolicyCase>& info) { return info.param.name; });

TEST_F(PolicyTest, TheGreyedItemsClickDoesNothing) {
  SetPolicy(REG_DWORD, Dword(1));
  WarningsOff();
  Start();
  os.ClearCalls();
  os.TrayMouse(WM_RBUTTONUP);
  os.ChooseMenu({"Options", "Show Warnings"});
  os.DismissMenu();  // the menu stayed open after the click
  os.Settle();
  EXPECT_EQ(SetMenuSaves(), std::vector<std::string>{});
  EXPECT_TRUE(os.MessageBoxes().empty());
  EXPECT_TRUE(Warn1Item().flags & MF_CHECKED);
  EXPECT_TRUE(LogOffConfirms());
  Exit();
  EXPECT_TRUE(os.Value(kOptionsKey, "SetMenu"));
}

TEST_F(PolicyTest, StartWithWindowsIsSavedWhileThePolicyHolds) {
  SetPolicy(REG_DWORD, Dword(0));
  Start();
  Choose({"Options", "Start With Windows"});
  EXPECT_EQ(os.Value(kRunKey, "WinMenu")->data, std::string("\"") + kProgram + "\"" + '\0');
  Exit();
  EXPECT_EQ(SetMenuSaves(), std::vector<std::string>{});
  EXPECT_FALSE(os.Value(kOptionsKey, "SetMenu"));
}

TEST_F(PolicyTest, APolicySetOrRemovedWhileRunningCountsAtTheNextCommandAndMenu) {
  Start();
  EXPECT_TRUE(LogOffConfirms());
  SetPolicy(REG_DWORD, Dword(0));
  EXPECT_FALSE(LogOffConfirms());
  fake::MenuEntry item = Warn1Item();
  EXPECT_EQ(item.flags & (MF_CHECKED | MF_GRAYED), MF_GRAYED);

  os.DeleteValue(kPolicyKey, "ShowWarnings");
  EXPECT_TRUE(LogOffConfirms());
  item = Warn1Item();
  EXPECT_EQ(item.flags & (MF_CHECKED | MF_GRAYED), MF_CHECKED);
  // The item is the user's again.
  Choose({"Options", "Show Warnings"});
  EXPECT_TRUE(os.Value(kOptionsKey, "SetMenu"));
  EXPECT_FALSE(LogOffConfirms());
  Exit();
}

// Until the menu has shown that the policy has gone, the item still holds the policy's state,
// which is not the user's to save.
TEST_F(PolicyTest, APolicyRemovedBeforeTheEndLeavesSetMenuAsItWas) {
  SetPolicy(REG_DWORD, Dword(1));
  WarningsOff();
  Start();
  os.DeleteValue(kPolicyKey, "ShowWarnings");
  os.ClearCalls();
  os.Post(os.Handle("TApplication"), WM_CLOSE);
  os.Settle();
  EXPECT_EQ(os.ExitCode(), 0);
  EXPECT_EQ(SetMenuSaves(), std::vector<std::string>{});
  EXPECT_TRUE(os.Value(kOptionsKey, "SetMenu"));
}

// The 64-bit Group Policy client writes the native view, which only WOW64 has apart; the flag is
// asked for only there.
class PolicyViewTest : public PolicyTest,
                       public testing::WithParamInterface<std::optional<bool>> {};

TEST_P(PolicyViewTest, ThePolicyIsReadFromTheNativeViewOnlyUnderWow64) {
  os.wow64 = GetParam();
  SetPolicy(REG_DWORD, Dword(0));
  Start();
  const std::uint32_t access = KEY_READ | (GetParam().value_or(false) ? KEY_WOW64_64KEY : 0);
  const std::string policyOpen =
      Call("RegOpenKeyExA", "HKEY_LOCAL_MACHINE", Quoted(kPolicyKey), access);
  std::vector<std::string> policyOpens;
  for (const std::string& call : os.CallsTo({"RegOpenKeyExA"})) {
    if (call.find("Policies") != std::string::npos) policyOpens.push_back(call);
  }
  ASSERT_FALSE(policyOpens.empty());
  EXPECT_EQ(policyOpens, std::vector<std::string>(policyOpens.size(), policyOpen));
  EXPECT_FALSE(LogOffConfirms());
  Exit();
}

INSTANTIATE_TEST_SUITE_P(Windows, PolicyViewTest,
                         testing::Values(std::optional<bool>(true), std::optional<bool>(false),
                                         std::optional<bool>()),
                         [](const testing::TestParamInfo<std::optional<bool>>& info) {
                           return info.param ? (*info.param ? "Wow64" : "Native")
                                             : "IsWow64ProcessMissingOrFailing";
                         });

}  // namespace
