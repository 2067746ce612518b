// Runs the whole program over the recording platform.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "app/program.h"
#include "fake/fake_platform.h"

inline constexpr const char* kOptionsKey = "Software\\Vernwood\\Dusktray\\1.0";
inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kProgram = "C:\\Program Files\\Dusktray\\Dusktray.exe";
// The program's hot keys, Alt+1 to Alt+7: ids 0 to 6, in the order of their digits.
inline constexpr std::size_t kHotKeyCount = 7;

class ProgramTest : public testing::Test {
 protected:
  void Start() { os.Start(DusktrayMain); }

  // Right click on the tray icon, then the menu item with these captions.
  void Choose(std::vector<std::string> path) {
    os.TrayMouse(platform::win::WM_RBUTTONUP);
    os.ChooseMenu(std::move(path));
    os.Settle();
  }
  void Exit() { Choose({"Exit"}); }

  fake::FakePlatform os;
};

// Whether `expected` occurs in `calls` in this order, other calls in between allowed.
testing::AssertionResult InOrder(const std::vector<std::string>& calls,
                                 const std::vector<std::string>& expected);

// The position of the first call that begins with `prefix`, or calls.size().
std::size_t IndexOf(const std::vector<std::string>& calls, std::string_view prefix);
