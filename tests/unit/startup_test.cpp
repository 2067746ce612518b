// Start-up order, and every way the program ends.
#include <gtest/gtest.h>

#include "forms/application.h"
#include "forms/exception.h"
#include "program.h"

using namespace platform::win;

namespace {

const std::string kTrayIconAdded =
    "Shell_NotifyIconA(NIM_ADD, TPUtilWindow, 1, 7, 1025, 448, \"Dusktray\")";
const std::string kTrayIconRemoved =
    "Shell_NotifyIconA(NIM_DELETE, TPUtilWindow, 1, 7, 1025, 448, \"Dusktray\")";
const std::string kHelpQuit =
    "WinHelpA(TApplication, \"C:\\Program Files\\Dusktray\\Dkthelp.hlp\", 2, 0)";
const std::string kOptionsSaved =
    "RegCreateKeyExA(HKEY_LOCAL_MACHINE, \"Software\\Vernwood\\Dusktray\\1.0\", 0, 983103)";

std::vector<std::string> HotKeyReleases(const std::string& window) {
  std::vector<std::string> calls;
  for (int id = 0; id < 7; ++id) {
    calls.push_back("UnregisterHotKey(" + window + ", " + std::to_string(id) + ")");
  }
  return calls;
}

class StartupTest : public ProgramTest {};

TEST_F(StartupTest, RunsItsStepsInOrderAndShowsNoWindow) {
  Start();
  ASSERT_FALSE(os.Ended());
  EXPECT_EQ(os.WaitingIn(), "WaitMessage");

  const auto& calls = os.Calls();
  EXPECT_TRUE(InOrder(calls, {
      "SetWindowTextA(TApplication, \"Dusktray\")",
      "GetModuleFileNameA(NULL, 261)",
      "CreateWindowExA(0, \"TPUtilWindow\", \"\", 2147483648, 0, 0, 0, 0, NULL)",
      kTrayIconAdded,
      // FormCreate: off screen, hidden, the options, then the hot keys
      "CreateWindowExA(8, \"TForm1\", \"Form1\", 2248146944, -5000, 180, 107, 71, TApplication)",
      "ShowWindowAsync(TForm1, 0)",
      "RegOpenKeyExA(HKEY_LOCAL_MACHINE, \"Software\\Vernwood\\Dusktray\\1.0\", 983103)",
      "RegOpenKeyExA(HKEY_LOCAL_MACHINE, "
      "\"Software\\Microsoft\\Windows\\CurrentVersion\\Run\", 983103)",
      "RegisterHotKey(TPUtilWindow#2, 0, 1, 49)",
      "RegisterHotKey(TPUtilWindow#2, 6, 1, 55)",
      "ShowWindow(TApplication, 0)",
  }));
  // The forms are created in their order: the About box and the screen after Form1's hot keys.
  EXPECT_LT(IndexOf(calls, "RegisterHotKey(TPUtilWindow#2, 6"), IndexOf(calls, "ShowWindow(TApp"));

  for (const char* form : {"TApplication", "TForm1", "TAboutBox", "TForm3"}) {
    const fake::Window* window = os.FindOwnWindow(form);
    EXPECT_TRUE(window == nullptr || !window->visible) << form << " is visible";
  }
  EXPECT_EQ(os.CallsTo({"ShowWindow", "ShowWindowAsync"}),
            (std::vector<std::string>{"ShowWindowAsync(TForm1, 0)", "ShowWindow(TApplication, 0)"}));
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
  std::vector<std::string> expected = {"PostQuitMessage(0)", kOptionsSaved, kTrayIconRemoved};
  for (const std::string& release : HotKeyReleases("TPUtilWindow#2")) expected.push_back(release);
  expected.push_back(kHelpQuit);
  expected.push_back("DestroyWindow(TApplication)");
  EXPECT_TRUE(InOrder(calls, expected));
  EXPECT_LT(IndexOf(calls, "DestroyWindow(TForm1)"), IndexOf(calls, "UnregisterHotKey"));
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
    EXPECT_EQ(os.HotKeys().size(), 7u);
  });
  os.EndSession();
  os.Settle();

  ASSERT_EQ(os.ExitCode(), 0);
  const auto& calls = os.Calls();
  std::vector<std::string> expected = HotKeyReleases("TPUtilWindow#2");
  for (const std::string& call : {kOptionsSaved, kTrayIconRemoved, kHelpQuit,
                                  std::string("ExitProcess(0)")}) {
    expected.push_back(call);
  }
  EXPECT_TRUE(InOrder(calls, expected));
  EXPECT_EQ(os.CallsTo({"UnregisterHotKey"}).size(), 7u);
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
  std::vector<std::string> expected = HotKeyReleases("TPUtilWindow#2");
  expected.push_back("PostQuitMessage(0)");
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
    ASSERT_EQ(os.OpenMessageBoxes().size(), 1u);
    EXPECT_EQ(os.OpenMessageBoxes().back().text, c.shown);
    EXPECT_EQ(os.OpenMessageBoxes().back().caption, "Dusktray");
    EXPECT_EQ(os.OpenMessageBoxes().back().type, MB_OK | MB_ICONSTOP);
    os.AnswerMessageBox();
    os.Settle();
  }
  Exit();
}

}  // namespace
