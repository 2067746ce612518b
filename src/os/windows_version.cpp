#include "os/windows_version.h"

#include "os/os.h"

namespace os {

using namespace platform::win;
using platform::Version;

namespace {

// GetVersion's top bit: Windows 95, 98 or Me.
constexpr std::uint32_t kWindows9x = 0x80000000;

}  // namespace

// The low byte is the major version, the next the minor one; the high word the build number,
// where the top bit is clear (the Windows NT family).
Version WindowsVersion() {
  const std::uint32_t version = OS().GetVersion();
  return Version(version & 0xFF, (version >> 8) & 0xFF, (version & kWindows9x) ? 0 : version >> 16);
}

bool PromptIsCommandCom() {
  const std::uint32_t version = OS().GetVersion();
  return !(version & kWindows9x) && (version & 0xFF) < 6;
}

bool WinHelpIsStub() { return WindowsVersion() >= Version(6, 0, 0); }

// The sizes Microsoft documents for each shell: Vista's, 6.0.6000, and later ones take the whole
// structure.
std::uint32_t NotifyIconDataSize() {
  Version shell;
  if (!OS().DllGetVersion("shell32.dll", shell)) return NOTIFYICONDATAA_V1_SIZE;
  if (shell >= Version(6, 0, 6000)) return NOTIFYICONDATAA_SIZE;
  if (shell >= Version(6, 0, 0)) return NOTIFYICONDATAA_V3_SIZE;
  if (shell >= Version(5, 0, 0)) return NOTIFYICONDATAA_V2_SIZE;
  return NOTIFYICONDATAA_V1_SIZE;
}

std::uint32_t NotifyIconVersion(std::uint32_t dataSize) {
  if (dataSize < NOTIFYICONDATAA_V2_SIZE) return 0;
  const Version windows = WindowsVersion();
  if (windows >= Version(6, 0, 0)) return NOTIFYICON_VERSION_4;
  if (windows >= Version(5, 0, 0)) return NOTIFYICON_VERSION;
  return 0;
}

bool MissesStandby() {
  platform::PowerCapabilities power;
  return OS().GetPwrCapabilities(power) && !power.SystemS1 && !power.SystemS2 && !power.SystemS3;
}

}  // namespace os
