// The two options in the registry under HKEY_LOCAL_MACHINE, where only a value's presence counts:
// SetMenu in the options key present means warnings are off, WinMenu in the Run key present means
// Windows starts the program at log-on. Every check and every save opens its own keys, so nothing
// is cached between calls and a change another program makes counts at the next check.
#pragma once

#include <optional>

namespace options_store {

// Where an administrator's policy sets "Show Warnings", under HKEY_LOCAL_MACHINE in the
// registry's native view: a REG_DWORD, 1 to confirm always, 0 never.
inline constexpr const char* kPolicyKey = "Software\\Policies\\Vernwood\\Dusktray";
inline constexpr const char* kPolicyValue = "ShowWarnings";

// Whether SetMenu is there; a key that cannot be opened with full access counts as absent.
bool WarningsOff();
// Whether a policy holds "Show Warnings", and then whether it shows them; a value of another type
// or out of range is none.
std::optional<bool> PolicyShowsWarnings();
// Whether WinMenu is there.
bool StartsWithWindows();
// Settles both values: SetMenu deleted while warnings are shown, else written, and left as it is
// without `showWarnings` (while a policy decides); WinMenu written
// with the running program's quoted path, or deleted. Raises ERegistryException when a value
// cannot be written; nothing after it is written or deleted then. False when the Run key could
// not be opened, so that WinMenu was left as it was.
[[nodiscard]] bool Save(std::optional<bool> showWarnings, bool startWithWindows);

}  // namespace options_store
