#include "system/session.h"

#include "forms/os.h"

using namespace platform::win;

// Shutting the machine down, restarting it and suspending it are refused on NT-family Windows
// unless the process has enabled the shutdown privilege; a log-off needs no privilege.
void EndSession(const SessionRequest& request) {
  platform::Platform& os = forms::OS();
  if (request.flags != EWX_LOGOFF) os.EnableShutdownPrivilege();
  os.ExitWindowsEx(request.flags, 0);
}

bool Suspend() {
  platform::Platform& os = forms::OS();
  os.EnableShutdownPrivilege();
  return os.SetSystemPowerState(-1, -1);
}
