// The tray icon on each shell, its mouse and keyboard events and the command menu.
#include <gtest/gtest.h>

#include <optional>

#include "program_fixture.h"

using namespace platform::win;

namespace {

class TrayTest : public ProgramTest {};

// The menu opened at the cursor, for the right button, giving back the item chosen.
std::string MenuAt(int x, int y) {
  return Call("TrackPopupMenu", "menu", TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, "TApplication");
}

const std::vector<std::string> kScreenSaver = {Call("Sleep", 500), kScreenSaverAsked};

TEST_F(TrayTest, IconShowsTheProgramIconAndToolTipBeforeFormCreateRuns) {
  Start();
  ASSERT_EQ(os.TrayIcons().size(), 1u);
  const platform::NotifyIconData& icon = os.TrayIcons().begin()->second;
  EXPECT_EQ(icon.szTip, "Dusktray");
  EXPECT_EQ(icon.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_TRUE(
      InOrder(os.Calls(), {TrayIconCall("NIM_ADD"), Call("ShowWindowAsync", "TForm1", SW_HIDE)}));
  Exit();
}

// Every icon is the program icon's frame for the size it is shown at: the notification area's and
// a caption's small icon, Alt+Tab's and the About dialog's large one, which grow with the pixel
// density as Windows' icon sizes do.
struct IconSizes {
  int pixelsPerInch;
  int small;
  int large;
};

void PrintTo(const IconSizes& sizes, std::ostream* out) { *out << sizes.pixelsPerInch << "ppi"; }

class IconSizeTest : public ProgramTest, public testing::WithParamInterface<IconSizes> {};

TEST_P(IconSizeTest, EachIconIsLoadedInTheFrameForItsSize) {
  const auto [pixelsPerInch, small, large] = GetParam();
  os.pixelsPerInch = pixelsPerInch;
  Start();
  auto name = [](int size) {
    return "MAINICON " + std::to_string(size) + "x" + std::to_string(size);
  };
  for (int size : {small, large}) {
    const std::string call =
        Call("LoadImageA", Quoted("MAINICON"), IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
    EXPECT_LT(IndexOf(os.Calls(), call), os.Calls().size()) << call;
  }
  EXPECT_EQ(os.IconName(os.TrayIcons().begin()->second.hIcon), name(small));
  const fake::Window& application = os.WindowOf(os.Handle("TApplication"));
  EXPECT_EQ(os.IconName(application.icon), name(large));
  EXPECT_EQ(os.IconName(application.smallIcon), name(small));

  // The About dialog: its own icon, and the picture drawn in the frame of the image's size.
  Choose({"About"});
  EXPECT_EQ(os.IconName(os.WindowOf(os.Handle("TAboutBox")).icon), name(large));
  const std::string size = std::to_string(large);
  ASSERT_FALSE(os.CallsTo({"DrawIconEx"}).empty());
  EXPECT_TRUE(
      os.CallsTo({"DrawIconEx"}).back().ends_with(name(large) + ", " + size + ", " + size + ")"))
      << os.CallsTo({"DrawIconEx"}).back();
  Exit();
}

INSTANTIATE_TEST_SUITE_P(PixelDensities, IconSizeTest,
                         testing::Values(IconSizes{96, 16, 32}, IconSizes{144, 24, 48}),
                         testing::PrintToStringParamName());

// The primary monitor's scale changes while the program runs; Windows tells it on one of three
// roads, each enough alone.
enum class ScaleRoad { DpiChanged, TaskbarCreated, SettingChange };

void PrintTo(ScaleRoad road, std::ostream* out) {
  const char* kNames[] = {"DpiChanged", "TaskbarCreated", "SettingChange"};
  *out << kNames[static_cast<int>(road)];
}

class IconScaleTest : public ProgramTest, public testing::WithParamInterface<ScaleRoad> {
 protected:
  // The primary monitor, which holds the notification area, comes to `dpi`.
  void Rescale(int dpi) {
    os.ScaleMonitors({dpi});
    switch (GetParam()) {
      case ScaleRoad::DpiChanged:
        os.ChangeDpi(os.Handle(kIconWindow), dpi, {0, 0, 0, 0});
        break;
      case ScaleRoad::TaskbarCreated:
        os.RecreateTaskbar(true);
        break;
      case ScaleRoad::SettingChange:
        os.Broadcast(WM_SETTINGCHANGE);
        break;
    }
    os.ClearCalls();
    os.Settle();
  }
  std::string Shown() const { return os.IconName(os.TrayIcons().begin()->second.hIcon); }
};

TEST_P(IconScaleTest, TheIconIsLoadedAgainForTheNotificationAreasNewScale) {
  Start();
  ASSERT_EQ(Shown(), "MAINICON 16x16");
  Rescale(144);
  EXPECT_EQ(Shown(), "MAINICON 24x24");
  const std::size_t shown = IndexOf(os.Calls(), CallStart("Shell_NotifyIconA", "NIM_MODIFY"));
  EXPECT_LT(shown, os.Calls().size());
  EXPECT_LT(IndexOf(os.Calls(), CallStart("LoadImageA", Quoted("MAINICON"), IMAGE_ICON, 24, 24)),
            shown);
  Rescale(120);
  EXPECT_EQ(Shown(), "MAINICON 20x20");
  Rescale(96);
  EXPECT_EQ(Shown(), "MAINICON 16x16");
  Exit();
}

// A system-aware program is drawn at the system's scale everywhere, its icon too, as always,
// whichever road Windows takes.
TEST(IconOnOlderWindows, TheIconKeepsTheSystemsSize) {
  for (const bool callsMissing : {false, true}) {
    fake::FakePlatform os;
    os.systemAware = !callsMissing;
    os.perMonitorCallsMissing = callsMissing;
    os.Start(DusktrayMain);
    os.ScaleMonitors({144});
    os.ChangeDpi(os.Handle(kIconWindow), 96, {0, 0, 0, 0});
    os.Broadcast(WM_SETTINGCHANGE);
    os.RecreateTaskbar(true);
    os.ClearCalls();
    os.Settle();
    EXPECT_EQ(os.IconName(os.TrayIcons().begin()->second.hIcon), "MAINICON 16x16");
    EXPECT_TRUE(os.CallsTo({"LoadImageA"}).empty());
    os.TrayMouse(WM_RBUTTONUP);
    os.ChooseMenu({"Exit"});
    os.Settle();
    EXPECT_TRUE(os.Ended());
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, IconScaleTest,
                         testing::Values(ScaleRoad::DpiChanged, ScaleRoad::TaskbarCreated,
                                         ScaleRoad::SettingChange),
                         testing::PrintToStringParamName());

TEST_F(TrayTest, EveryLeftButtonReleaseWaitsThenAsksForTheScreenSaver) {
  Start();
  os.ClearCalls();
  // A double click as the shell reports it: release, double click, release.
  for (std::uint32_t mouse : {WM_LBUTTONUP, fake::WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
    os.TrayMouse(mouse);
  }
  os.Settle();

  std::vector<std::string> twice = kScreenSaver;
  twice.insert(twice.end(), kScreenSaver.begin(), kScreenSaver.end());
  EXPECT_EQ(os.CallsTo({"Sleep", "PostMessageA"}), twice);
  Exit();
}

TEST_F(TrayTest, OtherMouseMessagesAreIgnored) {
  Start();
  os.ClearCalls();
  for (std::uint32_t mouse : {fake::WM_MOUSEMOVE, WM_LBUTTONDOWN, fake::WM_RBUTTONDOWN,
                              fake::WM_RBUTTONDBLCLK, fake::WM_MBUTTONDOWN, fake::WM_MBUTTONUP}) {
    os.TrayMouse(mouse);
  }
  os.Settle();
  EXPECT_TRUE(os.Calls().empty());
  Exit();
}

TEST_F(TrayTest, RightClickOpensTheMenuAtTheCursorAsTheForegroundProgram) {
  Start();
  os.ClearCalls();
  os.cursor = {1000, 750};
  os.TrayMouse(WM_RBUTTONUP);
  os.Settle();

  ASSERT_EQ(os.WaitingIn(), "TrackPopupMenu");
  EXPECT_TRUE(InOrder(
      os.Calls(),
      {Call("GetCursorPos"), Call("SetForegroundWindow", "TApplication"), MenuAt(1000, 750)}));
  os.DismissMenu();
  os.Settle();
  EXPECT_TRUE(InOrder(os.Calls(), {MenuAt(1000, 750), Call("DestroyMenu", "menu")}));
  Exit();
}

// Microsoft's sequence for a notification icon's menu: its owner made the foreground window, the
// menu, then a message posted to the icon's window as soon as the menu returns, before the choice
// runs.
TEST_F(TrayTest, TheIconsWindowGetsAMessageOnceTheMenuReturnsChosenOrNot) {
  Start();
  for (bool chosen : {false, true}) {
    os.ClearCalls();
    os.TrayMouse(WM_RBUTTONUP);
    if (chosen) {
      os.ChooseMenu({"Display Settings"});
    } else {
      os.DismissMenu();
    }
    os.Settle();
    std::vector<std::string> expected = {Call("SetForegroundWindow", "TApplication"),
                                         MenuAt(900, 740),
                                         Call("PostMessageA", kIconWindow, WM_NULL, 0, 0)};
    if (chosen) expected.push_back(kDisplaySettings);
    EXPECT_TRUE(InOrder(os.Calls(), expected)) << (chosen ? "chosen" : "dismissed");
    EXPECT_EQ(os.CallsTo({"PostMessageA"}).size(), 1u);
  }
  Exit();
}

TEST_F(TrayTest, MenuHoldsEveryItemInOrderWithTheOptionsFromTheRegistry) {
  os.SetValue(kRunKey, "WinMenu", REG_SZ, "\"D:\\old\\Dusktray.exe\"");
  Start();
  os.TrayMouse(WM_RBUTTONUP);
  os.Settle();

  // The sub-menu of the menu last opened.
  auto optionsMenu = [this]() -> const fake::MenuEntry* {
    for (const fake::MenuEntry& item : os.LastMenu().items) {
      if (item.flags & MF_POPUP) return &item;
    }
    return nullptr;
  };
  std::vector<std::string> captions;
  for (const fake::MenuEntry& item : os.LastMenu().items) {
    captions.push_back((item.flags & MF_SEPARATOR) ? "-" : item.text);
  }
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Display Settings", "-", kStandbyItem, kLogOffItem,
                                      kRestartItem, kRebootItem, kShutDownItem, "-", kPromptItem,
                                      "-", "Options", "-", "About", "Help", "-", "Exit"}));
  const fake::MenuEntry* options = optionsMenu();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->text, "Options");
  ASSERT_EQ(options->items.size(), 2u);
  EXPECT_EQ(options->items[0].text, "Show Warnings");
  EXPECT_EQ(options->items[0].flags, MF_STRING | MF_CHECKED);
  EXPECT_EQ(options->items[1].text, "Start With Windows");
  EXPECT_EQ(options->items[1].flags, MF_STRING | MF_CHECKED);
  for (const fake::MenuEntry& item : os.LastMenu().items) {
    if (!(item.flags & MF_POPUP)) {
      EXPECT_FALSE(item.flags & MF_CHECKED) << item.text;
    }
  }

  // The check marks follow the toggles.
  os.ChooseMenu({"Options", "Start With Windows"});
  os.Settle();
  os.TrayMouse(WM_RBUTTONUP);
  os.Settle();
  const fake::MenuEntry* after = optionsMenu();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->items[0].flags, MF_STRING | MF_CHECKED);
  EXPECT_EQ(after->items[1].flags, MF_STRING);
  os.DismissMenu();
  Exit();
}

TEST_F(TrayTest, ChosenItemRunsAfterTheMenuHasClosed) {
  Start();
  os.ClearCalls();
  Choose({"About"});
  const auto& calls = os.Calls();
  std::size_t created =
      IndexOf(calls, CallStart("CreateWindowExA", WS_EX_DLGMODALFRAME, Quoted("TAboutBox")));
  ASSERT_LT(created, calls.size());
  EXPECT_LT(IndexOf(calls, "DestroyMenu"), created);
  Exit();
}

TEST_F(TrayTest, NewNotificationAreaGetsTheIconAgain) {
  Start();
  os.RecreateTaskbar();
  os.Settle();
  ASSERT_EQ(os.TrayIcons().size(), 1u);
  EXPECT_EQ(os.TrayIcons().begin()->second.szTip, "Dusktray");
  const std::vector<std::string> added = {TrayIconCall("NIM_ADD"),
                                          TrayIconCall("NIM_SETVERSION", NOTIFYICON_VERSION)};
  EXPECT_EQ(os.CallsTo({"Shell_NotifyIconA"}),
            (std::vector<std::string>{added[0], added[1], added[0], added[1]}));
  Exit();
}

// --- The icon on each shell ---

using platform::Version;

// A Windows and its shell: every table of this part has rows of this kind, each filling in what
// its test needs.
struct ShellCase {
  const char* name;
  Version windows;
  std::optional<Version> shell;  // shell32's DllGetVersion; none: it has none
  std::uint32_t size = 0;        // the NOTIFYICONDATAA the icon is added with
  std::uint32_t asked = 0;       // the icon version asked for; 0: none
  bool taken = false;            // whether the shell takes it
  int timeOuts = 0;              // of NIM_SETVERSION, each taking effect
};

void PrintTo(const ShellCase& shell, std::ostream* out) { *out << shell.name; }

// The program on the row's Windows and shell.
class OnShellTest : public ProgramTest, public testing::WithParamInterface<ShellCase> {
 protected:
  void SetUp() override {
    os.windowsVersion = GetParam().windows;
    os.shellVersion = GetParam().shell;
    if (GetParam().timeOuts) {
      os.timingOutCalls.emplace(CallStart("Shell_NotifyIconA", "NIM_SETVERSION"),
                                fake::FakePlatform::Failing(0, GetParam().timeOuts));
    }
  }
};

class ShellTest : public OnShellTest {
 protected:
  // The icon's call in this shell's structure; version 4 keeps the tool tip only when asked.
  std::string IconCall(const char* message, std::uint32_t version = 0) const {
    const std::uint32_t showTip = GetParam().asked == NOTIFYICON_VERSION_4 ? NIF_SHOWTIP : 0;
    return TrayIconCall(message, version, GetParam().size,
                        NIF_MESSAGE | NIF_ICON | NIF_TIP | showTip);
  }
  // The version asked for after the icon is there: asked again where the shell said no, as a
  // busy shell says once its time-out has passed.
  std::vector<std::string> VersionAsked() const {
    const ShellCase& shell = GetParam();
    if (!shell.asked) return {};
    return std::vector<std::string>(shell.taken ? 1 : 2, IconCall("NIM_SETVERSION", shell.asked));
  }
  // The mouse as it always was, whichever version the shell took: a screen saver for each left
  // button release, one menu for a right click, at the cursor; Esc gives the focus back where the
  // shell has a keyboard to give it to.
  void ExpectTheMouseAsEver(const char* when) {
    os.ClearCalls();
    for (std::uint32_t mouse : {WM_LBUTTONUP, fake::WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_RBUTTONUP}) {
      os.TrayMouse(mouse);
    }
    os.DismissMenu(true);
    os.Settle();
    EXPECT_EQ(os.CallsTo({"Sleep", "PostMessageA", "TrackPopupMenu"}),
              (std::vector<std::string>{Call("Sleep", 500), kScreenSaverAsked, Call("Sleep", 500),
                                        kScreenSaverAsked, MenuAt(900, 740),
                                        Call("PostMessageA", kIconWindow, WM_NULL, 0, 0)}))
        << when;
    std::vector<std::string> focus;
    if (GetParam().taken) focus.push_back(IconCall("NIM_SETFOCUS"));
    EXPECT_EQ(os.CallsTo({"Shell_NotifyIconA"}), focus) << when;
  }
};

// The structure of the shell that runs, with the version of its Windows, after every add; and the
// icon answers as before whenever "TaskbarCreated" comes: from a restarted Explorer, which adds
// the icon anew, and from one that rebuilt its notification area around the icon, where the add
// fails and the icon is brought up to date, its version asked for again.
TEST_P(ShellTest, TheIconIsAddedInItsShellsStructureAndAnswersAsEverInANewNotificationArea) {
  const ShellCase& shell = GetParam();
  const std::vector<std::string> asked = VersionAsked();
  std::vector<std::string> added = {IconCall("NIM_ADD")};
  added.insert(added.end(), asked.begin(), asked.end());
  Start();
  ASSERT_EQ(os.TrayIcons().size(), 1u);
  EXPECT_EQ(os.CallsTo({"Shell_NotifyIconA"}), added);
  EXPECT_EQ(os.TrayIcons().begin()->second.uVersion, shell.taken ? shell.asked : 0);
  ExpectTheMouseAsEver("at start");

  for (bool kept : {false, true}) {
    const char* when = kept ? "the icon kept" : "the icon lost";
    os.ClearCalls();
    os.RecreateTaskbar(kept);
    os.Settle();
    std::vector<std::string> again = {IconCall("NIM_ADD")};
    if (kept) again.push_back(IconCall("NIM_MODIFY"));
    again.insert(again.end(), asked.begin(), asked.end());
    EXPECT_EQ(os.CallsTo({"Shell_NotifyIconA"}), again) << when;
    ASSERT_EQ(os.TrayIcons().size(), 1u) << when;
    EXPECT_EQ(os.TrayIcons().begin()->second.szTip, "Dusktray") << when;
    ExpectTheMouseAsEver(when);
  }
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Shells, ShellTest,
    testing::Values(
        ShellCase{"WindowsNt4", Version(4, 0, 1381), std::nullopt, NOTIFYICONDATAA_V1_SIZE, 0,
                  false},
        ShellCase{"DesktopUpdate", Version(4, 0, 1381), Version(4, 71, 1712),
                  NOTIFYICONDATAA_V1_SIZE, 0, false},
        ShellCase{"Windows2000", Version(5, 0, 2195), Version(5, 0, 3900), NOTIFYICONDATAA_V2_SIZE,
                  NOTIFYICON_VERSION, true},
        ShellCase{"WindowsXp", Version(5, 1, 2600), Version(6, 0, 2900), NOTIFYICONDATAA_V3_SIZE,
                  NOTIFYICON_VERSION, true},
        ShellCase{"Vista", Version(6, 0, 6000), Version(6, 0, 6000), NOTIFYICONDATAA_SIZE,
                  NOTIFYICON_VERSION_4, true},
        ShellCase{"Windows10", Version(10, 0, 19045), Version(10, 0, 19041), NOTIFYICONDATAA_SIZE,
                  NOTIFYICON_VERSION_4, true},
        // A shell32 that does not say its version gets shell32 4.x's structure, which has no
        // room for a version: none is asked for with it.
        ShellCase{"Windows10WithoutShellVersion", Version(10, 0, 19045), std::nullopt,
                  NOTIFYICONDATAA_V1_SIZE, 0, false},
        // As Wine pairs them: an XP shell that does not take version 4 reports as in version 0.
        ShellCase{"XpShellOnWindows7", Version(6, 1, 7601), Version(6, 0, 2900),
                  NOTIFYICONDATAA_V3_SIZE, NOTIFYICON_VERSION_4, false}),
    testing::PrintToStringParamName());

// A busy shell answers NIM_SETVERSION with FALSE once its time-out has passed, yet takes the
// version: asked again, it says so; where it times out again, its notifications say in which
// version they come, version 3's from its first NIN_SELECT on. Either way the mouse and the keys
// work as ever.
class TimeOutTest : public OnShellTest {};

TEST_P(TimeOutTest, AVersionTakenDespiteATimeOutIsReadAsTheShellSendsIt) {
  Start();
  ASSERT_EQ(os.TrayIcons().size(), 1u);
  ASSERT_NE(os.TrayIcons().begin()->second.uVersion, 0u) << "the shell took the version";
  os.ClearCalls();
  os.TrayMouse(WM_LBUTTONUP);
  os.TrayMouse(WM_RBUTTONUP);
  os.DismissMenu();
  os.Settle();
  EXPECT_EQ(os.CallsTo({"Sleep", "PostMessageA", "TrackPopupMenu"}),
            (std::vector<std::string>{Call("Sleep", 500), kScreenSaverAsked, MenuAt(900, 740),
                                      Call("PostMessageA", kIconWindow, WM_NULL, 0, 0)}));
  os.ClearCalls();
  os.TrayKey(NIN_KEYSELECT);
  os.Settle();
  EXPECT_EQ(os.CallsTo({"Sleep", "PostMessageA"}), kScreenSaver);
  Exit();
}

// One act of the user, one menu, whatever the shell confirmed: a shell that took version 3
// without saying so follows the right button's release with WM_CONTEXTMENU.
TEST_P(TimeOutTest, EachRightClickAndEachMenuKeyOpensOneMenu) {
  Start();
  for (const char* act : {"the first right click", "the next one"}) {
    os.ClearCalls();
    os.TrayMouse(WM_RBUTTONUP);
    os.DismissMenu();
    os.Settle();
    EXPECT_EQ(os.WaitingIn(), "WaitMessage") << act;
    EXPECT_EQ(os.CallsTo({"TrackPopupMenu"}), std::vector{MenuAt(900, 740)}) << act;
  }
  os.ClearCalls();
  os.TrayKey(WM_CONTEXTMENU);
  os.DismissMenu();
  os.Settle();
  EXPECT_EQ(os.WaitingIn(), "WaitMessage");
  EXPECT_EQ(os.CallsTo({"TrackPopupMenu"}).size(), 1u);
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Shells, TimeOutTest,
    testing::Values(ShellCase{.name = "Windows2000Always",
                              .windows = Version(5, 0, 2195),
                              .shell = Version(5, 0, 3900),
                              .timeOuts = fake::FakePlatform::Failing::kForGood},
                    ShellCase{.name = "WindowsXpOnce",
                              .windows = Version(5, 1, 2600),
                              .shell = Version(6, 0, 2900),
                              .timeOuts = 1},
                    ShellCase{.name = "WindowsXpAlways",
                              .windows = Version(5, 1, 2600),
                              .shell = Version(6, 0, 2900),
                              .timeOuts = fake::FakePlatform::Failing::kForGood},
                    ShellCase{.name = "VistaOnce",
                              .windows = Version(6, 0, 6000),
                              .shell = Version(6, 0, 6000),
                              .timeOuts = 1},
                    ShellCase{.name = "Windows10Always",
                              .windows = Version(10, 0, 19045),
                              .shell = Version(10, 0, 19041),
                              .timeOuts = fake::FakePlatform::Failing::kForGood}),
    testing::PrintToStringParamName());

// XP's shell took version 3 though both of its answers timed out, and the user's first act is a
// right click: the icon, still in version 0 as far as it knows, opens the menu on the release,
// and the WM_CONTEXTMENU the shell sends after it, however late it comes, is the same act's.
enum class ContextMenuComes { WithTheRelease, WhileTheMenuIsOpen, AfterTheMenu };

void PrintTo(ContextMenuComes when, std::ostream* out) {
  *out << (when == ContextMenuComes::WithTheRelease       ? "WithTheRelease"
           : when == ContextMenuComes::WhileTheMenuIsOpen ? "WhileTheMenuIsOpen"
                                                          : "AfterTheMenu");
}

class FirstRightClickTest : public ProgramTest,
                            public testing::WithParamInterface<ContextMenuComes> {
 protected:
  void SetUp() override {
    os.windowsVersion = Version(5, 1, 2600);
    os.shellVersion = Version(6, 0, 2900);
    os.timingOutCalls.emplace(CallStart("Shell_NotifyIconA", "NIM_SETVERSION"),
                              fake::FakePlatform::Failing(0));
  }
  // A notification in version 3, as the shell posts it.
  void Notify(std::uint32_t event) { os.Post(os.Handle(kIconWindow), WM_USER + 1, 1, event); }
  std::vector<std::string> Menus() const { return os.CallsTo({"TrackPopupMenu"}); }
};

TEST_P(FirstRightClickTest, OpensOneMenuAndTheShellsVersionHoldsFromThenOn) {
  Start();
  ASSERT_EQ(os.TrayIcons().begin()->second.uVersion, NOTIFYICON_VERSION);
  os.ClearCalls();
  Notify(fake::WM_RBUTTONDOWN);
  if (GetParam() == ContextMenuComes::WithTheRelease) {
    os.TrayMouse(WM_RBUTTONUP);
  } else {
    Notify(WM_RBUTTONUP);
  }
  os.Settle();
  ASSERT_EQ(os.WaitingIn(), "TrackPopupMenu");
  if (GetParam() == ContextMenuComes::WhileTheMenuIsOpen) {
    Notify(WM_CONTEXTMENU);
    os.Settle();
    ASSERT_EQ(os.WaitingIn(), "TrackPopupMenu");
  }
  os.DismissMenu();
  if (GetParam() == ContextMenuComes::AfterTheMenu) Notify(WM_CONTEXTMENU);
  os.Settle();
  EXPECT_EQ(os.WaitingIn(), "WaitMessage");
  EXPECT_EQ(Menus(), std::vector{MenuAt(900, 740)});

  // Version 3 from then on: the menu comes with WM_CONTEXTMENU, not with the release.
  os.ClearCalls();
  Notify(fake::WM_RBUTTONDOWN);
  Notify(WM_RBUTTONUP);
  os.Settle();
  EXPECT_TRUE(Menus().empty());
  Notify(WM_CONTEXTMENU);
  os.Settle();
  ASSERT_EQ(os.WaitingIn(), "TrackPopupMenu");
  os.DismissMenu();
  os.Settle();
  EXPECT_EQ(Menus(), std::vector{MenuAt(900, 740)});
  // The menu key's WM_CONTEXTMENU comes alone.
  os.ClearCalls();
  os.TrayKey(WM_CONTEXTMENU);
  os.ChooseMenu({"Display Settings"});
  os.Settle();
  EXPECT_EQ(Menus(), std::vector{MenuAt(900, 740)});
  EXPECT_EQ(os.CallsTo({"WinExec"}), std::vector{kDisplaySettings});
  Exit();
}

INSTANTIATE_TEST_SUITE_P(Orders, FirstRightClickTest,
                         testing::Values(ContextMenuComes::WithTheRelease,
                                         ContextMenuComes::WhileTheMenuIsOpen,
                                         ContextMenuComes::AfterTheMenu),
                         testing::PrintToStringParamName());

// --- The keyboard on the icon ---

class KeyboardTest : public OnShellTest {
 protected:
  bool Version4() const { return GetParam().windows >= Version(6, 0, 0); }
};

// Enter or Space on the icon is its left click; Windows 10 and 11 report each press twice.
TEST_P(KeyboardTest, EnterRunsTheScreenSaverOncePerPress) {
  Start();
  os.ClearCalls();
  os.TrayKey(NIN_KEYSELECT);
  os.Settle();
  EXPECT_EQ(os.CallsTo({"Sleep", "PostMessageA"}), kScreenSaver);
  os.tickCount += 2000;  // the user presses again
  os.TrayKey(NIN_KEYSELECT);
  os.Settle();
  std::vector<std::string> twice = kScreenSaver;
  twice.insert(twice.end(), kScreenSaver.begin(), kScreenSaver.end());
  EXPECT_EQ(os.CallsTo({"Sleep", "PostMessageA"}), twice);
  Exit();
}

// Shift+F10 or the Applications key: the menu, as for a right click, at the icon where the shell
// says where it is (version 4), else at the cursor.
TEST_P(KeyboardTest, TheMenuKeyOpensTheMenuWhereTheShellSaysTheIconIs) {
  Start();
  os.ClearCalls();
  os.TrayKey(WM_CONTEXTMENU);
  os.Settle();
  ASSERT_EQ(os.WaitingIn(), "TrackPopupMenu");
  const std::string menu = Version4() ? MenuAt(1000, 752) : MenuAt(900, 740);
  EXPECT_EQ(os.CallsTo({"SetForegroundWindow", "TrackPopupMenu"}),
            (std::vector<std::string>{Call("SetForegroundWindow", "TApplication"), menu}));
  os.ChooseMenu({"Display Settings"});
  os.Settle();
  EXPECT_EQ(os.CallsTo({"WinExec"}), std::vector{kDisplaySettings});
  Exit();
}

// The keyboard goes back to the notification area when Esc closes the menu, not when a click
// elsewhere or a choice does.
TEST_P(KeyboardTest, EscGivesTheFocusBackToTheNotificationArea) {
  Start();
  for (const char* close : {"Esc", "click elsewhere", "choice"}) {
    os.ClearCalls();
    os.TrayKey(WM_CONTEXTMENU);
    if (close == std::string("choice")) {
      os.ChooseMenu({"Display Settings"});
    } else {
      os.DismissMenu(close == std::string("Esc"));
    }
    os.Settle();
    const std::vector<std::string> focus = os.CallsTo({"Shell_NotifyIconA"});
    if (close == std::string("Esc")) {
      ASSERT_EQ(focus.size(), 1u);
      EXPECT_TRUE(focus[0].starts_with(CallStart("Shell_NotifyIconA", "NIM_SETFOCUS")));
      EXPECT_TRUE(InOrder(os.Calls(), {Call("DestroyMenu", "menu"), focus[0]}));
    } else {
      EXPECT_TRUE(focus.empty()) << close;
    }
  }
  Exit();
}

// A notification area rebuilt around the icon leaves it in the version it had: the keys still
// reach it.
TEST_P(KeyboardTest, TheKeysWorkAsBeforeOnceTheNotificationAreaIsRebuiltAroundTheIcon) {
  Start();
  os.RecreateTaskbar(true);
  os.Settle();
  os.ClearCalls();
  os.TrayKey(NIN_KEYSELECT);
  os.Settle();
  EXPECT_EQ(os.CallsTo({"Sleep", "PostMessageA"}), kScreenSaver);
  os.TrayKey(WM_CONTEXTMENU);
  os.Settle();
  ASSERT_EQ(os.WaitingIn(), "TrackPopupMenu");
  os.DismissMenu(true);
  os.Settle();
  const std::vector<std::string> focus = os.CallsTo({"Shell_NotifyIconA"});
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_TRUE(focus[0].starts_with(CallStart("Shell_NotifyIconA", "NIM_SETFOCUS")));
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Shells, KeyboardTest,
    testing::Values(ShellCase{"WindowsXp", Version(5, 1, 2600), Version(6, 0, 2900)},
                    ShellCase{"Vista", Version(6, 0, 6000), Version(6, 0, 6000)},
                    ShellCase{"Windows10", Version(10, 0, 19045), Version(10, 0, 19041)}),
    testing::PrintToStringParamName());

TEST_F(TrayTest, F1InTheMenuOpensTheHelpOnlyOnceAFormHasBeenActive) {
  Start();
  os.ClearCalls();
  os.TrayMouse(WM_RBUTTONUP);
  os.PressF1InMenu();
  os.DismissMenu();
  os.Settle();
  EXPECT_TRUE(os.CallsTo({"WinHelpA"}).empty());

  Choose({"About"});  // the dialog is activated
  os.TrayMouse(WM_RBUTTONUP);
  os.PressF1InMenu();
  os.DismissMenu();
  os.Settle();
  EXPECT_EQ(os.CallsTo({"WinHelpA"}), std::vector{WinHelpCall("TForm1", kHelpFile, HELP_CONTEXT)});
  Exit();
}

TEST_F(TrayTest, MenuStillOpensWhileAMessageBoxIsUp) {
  os.suspendRefused = true;
  Start();
  Choose({kStandbyItem});
  ASSERT_EQ(os.WaitingIn(), "MessageBoxA");
  os.TrayMouse(WM_RBUTTONUP);
  os.Settle();
  EXPECT_EQ(os.WaitingIn(), "TrackPopupMenu");
  os.DismissMenu();
  os.AnswerMessageBox();
  os.Settle();
  EXPECT_EQ(os.WaitingIn(), "WaitMessage");
  Exit();
}

}  // namespace
