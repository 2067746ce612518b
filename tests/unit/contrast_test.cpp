// The confirmation screen and the About dialog in a contrast theme, and without one, and a theme
// switched while the screen is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "program_fixture.h"

using namespace platform::win;

namespace {

// The colours that the two forms paint with, as pixels.
struct Theme {
  std::uint32_t background;  // the desktop's
  std::uint32_t window;
  std::uint32_t windowText;
  std::uint32_t highlight;
  std::uint32_t highlightText;
  std::uint32_t btnFace;
  std::uint32_t btnText;
};

constexpr Theme kStandard{kBackground, kLight, kBlack, 0x0A246A, kLight, kFace, kBlack};
constexpr Theme kHighContrastWhite{kLight, kLight, kBlack, 0x37006E, kLight, kLight, kBlack};
constexpr Theme kHighContrastBlack{kBlack, kBlack, kLight, 0x1AEBFF, kBlack, kBlack, kLight};
// Windows 11 lets the user choose each colour of a contrast theme: here the window's text has
// the button face's colour.
constexpr Theme kEditedTheme{kLight, kLight, kBlack, 0x000080, 0xFFFF00, kBlack, kLight};

struct ContrastState {
  const char* name;
  std::uint32_t flags;  // what SPI_GETHIGHCONTRAST reports
  bool callFails;
  Theme theme;
  bool contrast;  // the forms paint in the theme's pairs
};

void PrintTo(const ContrastState& state, std::ostream* out) { *out << state.name; }

const ContrastState kNoTheme{"NoTheme", 0, false, kStandard, false};
const ContrastState kContrastWhite{"HighContrastWhite", HCF_HIGHCONTRASTON | fake::HCF_AVAILABLE,
                                   false, kHighContrastWhite, true};

// A light desktop colour is no contrast theme: the screen stays as it is.
const ContrastState kLightDesktop{"ContrastColoursWithoutTheFlag", fake::HCF_AVAILABLE, false,
                                  kHighContrastWhite, false};

const ContrastState kContrastStates[] = {
    kNoTheme,
    {"AvailableNotOn", fake::HCF_AVAILABLE, false, kStandard, false},
    kLightDesktop,
    {"CallFails", HCF_HIGHCONTRASTON, true, kHighContrastWhite, false},
    kContrastWhite,
    {"HighContrastBlack", HCF_HIGHCONTRASTON | fake::HCF_AVAILABLE, false, kHighContrastBlack,
     true},
    {"EditedTheme", HCF_HIGHCONTRASTON, false, kEditedTheme, true},
};

platform::ColorRef ColorRef(std::uint32_t pixel) {
  return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
}

class ContrastTest : public ProgramTest {
 protected:
  void Set(const ContrastState& state) {
    os.highContrastFlags = state.flags;
    os.failingCalls.clear();
    if (state.callFails) os.failingCalls.emplace(CallStart("SystemParametersInfoA"), 0);
    const Theme& theme = state.theme;
    os.sysColors = fake::FakePlatform::StandardColors();
    for (auto [index, pixel] :
         std::map<int, std::uint32_t>{{COLOR_BACKGROUND, theme.background},
                                      {COLOR_WINDOW, theme.window},
                                      {COLOR_WINDOWTEXT, theme.windowText},
                                      {COLOR_HIGHLIGHT, theme.highlight},
                                      {COLOR_HIGHLIGHTTEXT, theme.highlightText},
                                      {COLOR_BTNFACE, theme.btnFace},
                                      {COLOR_BTNTEXT, theme.btnText}}) {
      os.sysColors[index] = ColorRef(pixel);
    }
  }

  // The screen as the state has it: outside the panel the start-up snapshot, even rows black, or
  // in a contrast theme the window colour; the title in white on the desktop's colour, or in the
  // theme's pair for selected text; the panel in the button face's colour.
  void ExpectScreen(const ContrastState& state) {
    const Theme& theme = state.theme;
    const fake::Surface& screen = os.WindowOf(os.Handle("TForm3")).surface;
    const platform::WindowParams& at = os.WindowOf(os.Handle("TPanel")).params;
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        if (x >= at.x && x < at.x + at.width && y >= at.y && y < at.y + at.height) continue;
        std::uint32_t expected = state.contrast ? theme.window
                                 : y % 2 == 0   ? kBlack
                                                : os.screenContent(x, y);
        ASSERT_EQ(screen.At(x, y), expected) << state.name << " at (" << x << ", " << y << ")";
      }
    }
    const fake::Surface& panel = os.WindowOf(os.Handle("TPanel")).surface;
    const std::uint32_t strip = state.contrast ? theme.highlight : theme.background;
    EXPECT_EQ(panel.At(4, 4), strip) << state.name;
    EXPECT_EQ(panel.At(260, 19), strip) << state.name;
    EXPECT_EQ(panel.At(200, 75), theme.btnFace) << state.name;
    ASSERT_FALSE(os.Texts().empty());
    EXPECT_EQ(os.Texts().back().text, "! Shutting Down Your Computer");
    EXPECT_EQ(os.Texts().back().textColor, state.contrast ? theme.highlightText : kLight)
        << state.name;
  }
};

class ContrastStateTest : public ContrastTest, public testing::WithParamInterface<ContrastState> {};

TEST_P(ContrastStateTest, ConfirmationScreenIsReadableInTheThemeAndAsTodayWithout) {
  Set(GetParam());
  Start();
  os.PressHotKey(MOD_ALT, kShutDownKey.digit);
  os.Settle();
  ASSERT_TRUE(ScreenUp());
  ExpectScreen(GetParam());
  os.PressKey(VK_ESCAPE);
  os.Settle();
  Exit();
}

// The texts stand on the button face, in the colour the theme pairs with it.
TEST_P(ContrastStateTest, AboutDialogsTextsAreInTheColourOfTheirGround) {
  Set(GetParam());
  Start();
  Choose({"About"});
  const Theme& theme = GetParam().theme;
  for (std::string_view text :
       {"Version:1.0", "Copyright \xA9 2026 Vernwood", "Comments", "Homepage"}) {
    auto drawn = std::find_if(os.Texts().rbegin(), os.Texts().rend(),
                              [&](const fake::DrawnText& each) { return each.text == text; });
    ASSERT_NE(drawn, os.Texts().rend()) << text;
    EXPECT_EQ(drawn->textColor, GetParam().contrast ? theme.btnText : theme.windowText) << text;
  }
  EXPECT_EQ(os.WindowOf(os.Handle("TPanel")).surface.At(168, 16), theme.btnFace);
  Exit();
}

INSTANTIATE_TEST_SUITE_P(Table, ContrastStateTest, testing::ValuesIn(kContrastStates),
                         testing::PrintToStringParamName());

// Windows tells every top-level window when a contrast theme is switched on or off: as a changed
// setting, and as changed colours. Either one alone repaints the screen in the new theme.
struct Notice {
  const char* name;
  std::uint32_t message;
  std::uintptr_t setting;
  std::vector<const ContrastState*> states;  // switched to in turn
};

void PrintTo(const Notice& notice, std::ostream* out) { *out << notice.name; }

class ThemeSwitchTest : public ContrastTest, public testing::WithParamInterface<Notice> {};

TEST_P(ThemeSwitchTest, ThemeSwitchedWhileTheScreenIsUpRepaintsItAtOnce) {
  Set(kNoTheme);
  Start();
  os.PressHotKey(MOD_ALT, kShutDownKey.digit);
  os.Settle();
  ASSERT_TRUE(ScreenUp());

  // Another setting, with the theme as it was: nothing is painted again.
  os.ClearCalls();
  os.Broadcast(WM_SETTINGCHANGE, fake::SPI_SETDESKWALLPAPER);
  os.Settle();
  EXPECT_TRUE(os.CallsTo({"InvalidateRect", "BeginPaint"}).empty());

  for (const ContrastState* state : GetParam().states) {
    Set(*state);
    os.Broadcast(GetParam().message, GetParam().setting);
    os.Settle();
    ExpectScreen(*state);
  }
  os.PressKey(VK_ESCAPE);
  os.Settle();
  Exit();
}

INSTANTIATE_TEST_SUITE_P(Notices, ThemeSwitchTest,
                         testing::Values(Notice{"SettingChange",
                                                WM_SETTINGCHANGE,
                                                fake::SPI_SETHIGHCONTRAST,
                                                {&kContrastWhite, &kNoTheme}},
                                         // Colours change without a theme too.
                                         Notice{"ColourChange",
                                                WM_SYSCOLORCHANGE,
                                                0,
                                                {&kContrastWhite, &kNoTheme, &kLightDesktop}}),
                         testing::PrintToStringParamName());

}  // namespace
