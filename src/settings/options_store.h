// The two options in the registry under HKEY_LOCAL_MACHINE, where only a value's presence counts:
// SetMenu in the options key present means warnings are off, WinMenu in the Run key present means
// Windows starts the program at log-on. Every check and every save opens its own keys, so nothing
// is cached between calls and a change another program makes counts at the next check.
#pragma once

namespace options_store {

// Whether SetMenu is there; a key that cannot be opened with full access counts as absent.
bool WarningsOff();
// Whether WinMenu is there.
bool StartsWithWindows();
// Settles both values: SetMenu deleted while warnings are shown, else written; WinMenu written
// with the running program's quoted path, or deleted. Raises ERegistryException when a value
// cannot be written; nothing after it is written or deleted then. False when the Run key could
// not be opened, so that WinMenu was left as it was.
[[nodiscard]] bool Save(bool showWarnings, bool startWithWindows);

}  // namespace options_store
