// The session and power requests of the program.
#pragma once

#include <cstdint>

// Asks Windows to end the session with EWX_LOGOFF, EWX_SHUTDOWN or EWX_REBOOT; never forced.
void EndSession(std::uint32_t flags);

// Asks Windows to suspend the machine; false when it refuses.
bool Suspend();
