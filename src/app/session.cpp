#include "app/session.h"

#include "forms/application.h"

using namespace platform::win;
using forms::Application;

// Shutting the machine down, restarting it and suspending it are refused on NT-family Windows
// unless the process has enabled the shutdown privilege; a log-off needs no privilege.
void EndSession(std::uint32_t flags) {
  platform::Platform& os = Application->OS();
  if (flags != EWX_LOGOFF) os.EnableShutdownPrivilege();
  os.ExitWindowsEx(flags, 0);
}

bool Suspend() {
  platform::Platform& os = Application->OS();
  os.EnableShutdownPrivilege();
  return os.SetSystemPowerState(-1, -1);
}
