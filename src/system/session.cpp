#include "system/session.h"

#include "os/os.h"

using namespace platform::win;

// Shutting the machine down, restarting it and suspending it are refused on NT-family Windows
// unless the process has enabled the shutdown privilege; a log-off needs no privilege.
void EndSession(const SessionRequest& request) {
  platform::Platform& os = os::OS();
  if (request.flags != EWX_LOGOFF) os.EnableShutdownPrivilege();
  os.ExitWindowsEx(request.flags, 0);
}

bool Suspend() {
  platform::Platform& os = os::OS();
  os.EnableShutdownPrivilege();
  return os.SetSystemPowerState(-1, -1);
}
