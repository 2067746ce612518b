// The session and power requests of the program, and the four session-ending commands as the
// confirmation screen knows them: the title it shows and the request its OK makes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

struct SessionRequest {
  std::string_view title;
  std::uint32_t flags;  // EWX_LOGOFF, EWX_SHUTDOWN or EWX_REBOOT; never forced
};

inline constexpr SessionRequest kShuttingDown{"! Shutting Down Your Computer",
                                              platform::win::EWX_SHUTDOWN};
inline constexpr SessionRequest kRebooting{"! Rebooting Your System", platform::win::EWX_REBOOT};
inline constexpr SessionRequest kLoggingOff{"! Logging Off", platform::win::EWX_LOGOFF};
// A log-off, like LogOff's: only the menu item, the hot key and the title differ.
inline constexpr SessionRequest kRestarting{"! Restarting Windows", platform::win::EWX_LOGOFF};

// In the order in which the confirmation screen's OK compares its title with them.
inline constexpr const SessionRequest* kSessionRequests[] = {&kShuttingDown, &kRebooting,
                                                             &kLoggingOff, &kRestarting};

// Asks Windows to end the session with the request's flags.
void EndSession(const SessionRequest& request);

// Asks Windows to suspend the machine; false when it refuses.
bool Suspend();
