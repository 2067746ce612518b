// The platform on Windows: each operation is the one real call, with the arguments given. Its
// bodies are filed by concern, as the test double's are: win32_process.cpp, win32_windows.cpp,
// win32_messages.cpp, win32_gdi.cpp, win32_registry.cpp, win32_shell.cpp and
// win32_accessibility.cpp; win32_stack_guard.cpp holds the stack canaries' guard, which is no call
// of the seam.
//
// Beside the one real call, these make others that the seam does not name:
// - CreateWindowExA registers the window class of a program's window on its first use
//   (GetModuleHandleA, LoadIconA and LoadImageA of the program icon, GetSystemMetrics,
//   LoadCursorA, RegisterClassExA); its window procedure keeps the WindowProc in the window
//   (SetWindowLongPtrA, GetWindowLongPtrA). A window of a system class is subclassed once made
//   (SetWindowLongPtrA), and its procedure passes what the WindowProc does not answer to the
//   class's (GetWindowLongPtrA, GetClassLongPtrA, CallWindowProcA).
// - GetEnvironmentVariableA, GetSystemDirectoryA and SearchPathA are made twice: for the size,
//   then the text.
// - LoadImageA and CreateWindowExA pass the program's module (GetModuleHandleA).
// - DllGetVersion, IsWow64Process, Wow64DisableWow64FsRedirection and its revert,
//   ChangeWindowMessageFilterEx and ChangeWindowMessageFilter, EnumDisplayMonitors,
//   GetPwrCapabilities, GetDpiForWindow, GetDpiForMonitor (shcore's, with user32's
//   MonitorFromPoint), AdjustWindowRectExForDpi and GetSystemMetricsForDpi are looked up at run
//   time (GetModuleHandleA, else GetSystemDirectoryA and LoadLibraryA; GetProcAddress).
// - LresultFromObject looks up oleacc's LresultFromObject and CreateStdAccessibleObject,
//   oleaut32's SysAllocStringLen and ole32's CoInitializeEx as above, and starts COM on the
//   thread at its first call (CoInitializeEx). The objects it hands over answer the screen
//   reader with CreateStdAccessibleObject (the window's own, as the parent),
//   MultiByteToWideChar and SysAllocStringLen (names), ClientToScreen and ScreenToClient
//   (locations, hit tests) and PostMessageA (default actions); through IDispatch with
//   IAccessible's type information, at the first such call from oleaut32's LoadRegTypeLib
//   (looked up as above), its ITypeLib and ITypeInfo.
// - EnableShutdownPrivilege: OpenProcessToken, LookupPrivilegeValueA, AdjustTokenPrivileges,
//   GetLastError, CloseHandle.
// - The stack guard, before the program starts: RtlGenRandom, looked up as above, else
//   CryptAcquireContextA, CryptGenRandom, CryptReleaseContext; a failed canary ends the process
//   with TerminateProcess.
#pragma once

#include "platform/platform.h"

namespace platform {

// Not final: a benchmark watches the message loop through it.
class Win32Platform : public Platform {
 public:
#define PLATFORM_CALL(result, name, parameters) result name parameters override;
#include "platform/calls.h"
};

}  // namespace platform
