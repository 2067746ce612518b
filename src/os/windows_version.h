// What the Windows the program runs on can do: every check of a version, of Windows, of its shell
// or of the machine, is one of these.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace os {

// Windows' own version, as GetVersion reports it (Windows 8.1 and later report theirs to a program
// that names them in its manifest).
platform::Version WindowsVersion();

// Whether the system's command prompt is command.com of the system folder: on Windows NT before
// Vista. Windows 95, 98 and Me keep theirs in the Windows folder, where ComSpec names it; the
// 32-bit Windows from Vista on keep one for 16-bit programs alone (on 8 and later an optional
// feature that asks to be installed), their prompt being cmd.exe; 64-bit Windows has none.
bool PromptIsCommandCom();

// Windows Vista and later ship only a stub for WinHelp, which says that the feature is not
// included.
bool WinHelpIsStub();

// The size of NOTIFYICONDATAA that the running shell knows, by shell32's own version: a shell
// given a larger structure than its own may refuse the icon.
std::uint32_t NotifyIconDataSize();

// The notification icon's version to ask for after the icon is added in a structure of
// `dataSize` bytes: NOTIFYICON_VERSION_4 from Vista on, NOTIFYICON_VERSION on Windows 2000 and XP,
// and none (0) before, whose shell knows neither, or where the structure is shell32 4.x's, which
// has no room for the version (a shell32 that does not say its own version gets that one).
std::uint32_t NotifyIconVersion(std::uint32_t dataSize);

// True only when Windows says that the machine has none of the sleep states S1, S2 and S3, as on
// machines with Modern Standby (S0 low-power idle), where a request to suspend can hibernate the
// machine or do nothing. A Windows that cannot say (no GetPwrCapabilities, or it fails) is taken
// to have one.
bool MissesStandby();

}  // namespace os
