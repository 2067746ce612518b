// The calls of the seam, each written once: platform.h declares the interface from this list, and
// the Windows side (platform/win32/win32_platform.h) and the test double (tests/fake/
// fake_platform.h) their overrides. Whoever includes it defines PLATFORM_CALL(result, name,
// parameters) first; the list undefines it at its end. A call that never returns is written with
// PLATFORM_NORETURN_CALL, which marks it [[noreturn]] in each of them.
//
// A new call is one line here, then its real body in the file of platform/win32/ for its concern
// and the double's in the file of tests/fake/ for the same concern. A parameter takes no default,
// since a virtual call's default comes from the type it is called through, and no name is
// overloaded, since the double's call log names a call by its name alone. The types are written
// with their namespace: the double declares its overrides outside namespace platform.
//
// No include guard: it is read once for each of its includers, inside their class.

#define PLATFORM_NORETURN_CALL(result, name, parameters) \
  [[noreturn]] PLATFORM_CALL(result, name, parameters)

// Process and module.
// As long as Windows reports it: a path that does not fit comes back cut, filling the buffer.
PLATFORM_CALL(std::string, GetModuleFileNameA, (std::uint32_t bufferSize))
PLATFORM_CALL(std::string, GetEnvironmentVariableA, (std::string_view name))
PLATFORM_CALL(std::string, GetSystemDirectoryA, ())
PLATFORM_CALL(std::uint32_t, GetFileAttributesA, (std::string_view fileName))
// SearchPathA along Windows' own search path (no path given): the full path of the first file or
// folder of that name, `extension` added to a name without one; empty where none is.
PLATFORM_CALL(std::string, SearchPathA, (std::string_view fileName, std::string_view extension))
// IsWow64Process of this process: whether a 64-bit Windows runs it, a 32-bit program, under
// WOW64. Looked up at run time: false where kernel32 has none (before XP SP2) or it fails.
PLATFORM_CALL(bool, IsWow64Process, (bool& wow64))
// This thread's file-system redirection under WOW64, switched off and put back with the value
// the first gave. Looked up at run time: false where kernel32 has none (32-bit Windows) or it
// fails.
PLATFORM_CALL(bool, Wow64DisableWow64FsRedirection, (void*& oldValue))
PLATFORM_CALL(bool, Wow64RevertWow64FsRedirection, (void* oldValue))
// The low byte is the major version, the next the minor one; the high word the build number.
PLATFORM_CALL(std::uint32_t, GetVersion, ())
// DllGetVersion of a system DLL that is loaded already: false where the DLL has none (shell32
// before 4.71) or it fails. Looked up at run time.
PLATFORM_CALL(bool, DllGetVersion, (std::string_view dll, platform::Version& version))
PLATFORM_CALL(std::uint32_t, GetTickCount, ())
PLATFORM_CALL(void, Sleep, (std::uint32_t milliseconds))
PLATFORM_NORETURN_CALL(void, ExitProcess, (std::uint32_t exitCode))
// An image from the program file's own resources, at cx x cy pixels: of an icon with frames of
// several sizes, the frame drawn for that size.
PLATFORM_CALL(platform::Hicon, LoadImageA,
              (std::string_view resourceName, std::uint32_t type, int cx, int cy,
               std::uint32_t flags))
// One of the system's own icons (IDI_APPLICATION), at the large icon size.
PLATFORM_CALL(platform::Hicon, LoadIconA, (std::uintptr_t systemIcon))

// Windows and their messages.
PLATFORM_CALL(platform::Hwnd, CreateWindowExA, (const platform::WindowParams& params))
PLATFORM_CALL(bool, DestroyWindow, (platform::Hwnd hwnd))
PLATFORM_CALL(std::intptr_t, DefWindowProcA,
              (platform::Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
               std::intptr_t lParam))
PLATFORM_CALL(bool, ShowWindow, (platform::Hwnd hwnd, int cmdShow))
PLATFORM_CALL(bool, ShowWindowAsync, (platform::Hwnd hwnd, int cmdShow))
PLATFORM_CALL(bool, SetWindowPos,
              (platform::Hwnd hwnd, platform::Hwnd insertAfter, int x, int y, int cx, int cy,
               std::uint32_t flags))
PLATFORM_CALL(bool, SetWindowTextA, (platform::Hwnd hwnd, std::string_view text))
PLATFORM_CALL(bool, SetForegroundWindow, (platform::Hwnd hwnd))
// Returns whether the window was disabled before.
PLATFORM_CALL(bool, EnableWindow, (platform::Hwnd hwnd, bool enable))
// The window's own state, whoever set it: a message box disables its owner.
PLATFORM_CALL(bool, IsWindowEnabled, (platform::Hwnd hwnd))
// The window and every window it sits in are visible.
PLATFORM_CALL(bool, IsWindowVisible, (platform::Hwnd hwnd))
PLATFORM_CALL(platform::Hwnd, GetDesktopWindow, ())
PLATFORM_CALL(platform::Hwnd, FindWindowA, (const char* className, const char* windowName))
PLATFORM_CALL(bool, GetCursorPos, (platform::Point & point))
// The key's state as of the last input message the thread read: the high bit while it is down.
PLATFORM_CALL(std::int16_t, GetKeyState, (int vk))
PLATFORM_CALL(std::uint32_t, RegisterWindowMessageA, (std::string_view name))
// Lets `message` through the message filter of an elevated process (no CHANGEFILTERSTRUCT).
// Looked up in user32 at run time: without it, as before Windows 7, nothing is called and the
// result is false.
PLATFORM_CALL(bool, ChangeWindowMessageFilterEx,
              (platform::Hwnd hwnd, std::uint32_t message, std::uint32_t action))
// Vista's message filter, for the whole process: MSGFLT_ADD lets `message` through. Looked up in
// user32 at run time: without it, as before Vista, nothing is called and the result is false.
PLATFORM_CALL(bool, ChangeWindowMessageFilter, (std::uint32_t message, std::uint32_t flag))
PLATFORM_CALL(int, GetSystemMetrics, (int index))
// SPI_GETHIGHCONTRAST: the contrast theme's flags, read into a HIGHCONTRASTA; no change is
// written or broadcast.
PLATFORM_CALL(bool, SystemParametersInfoA,
              (std::uint32_t action, platform::HighContrast& highContrast))
// Every monitor's rectangle in screen coordinates, the primary's top-left corner at 0, 0, in
// the system's order: EnumDisplayMonitors with no drawing context and no clip. Looked up in user32
// at run time: without it, as before Windows 98 and 2000, the result is false.
PLATFORM_CALL(bool, EnumDisplayMonitors, (std::vector<platform::Rect> & monitors))
// Widens a client rectangle to the window rectangle that the styles give it.
PLATFORM_CALL(bool, AdjustWindowRectEx,
              (platform::Rect & rect, std::uint32_t style, bool menu, std::uint32_t exStyle))
// Each monitor at its own scale, for a program that Windows runs per-monitor aware. Each is
// looked up at run time: where it is missing (GetDpiForMonitor before Windows 8.1, the others
// before Windows 10 1607) or fails, the answer is 0 or false.
// The DPI that Windows draws the window at.
PLATFORM_CALL(std::uint32_t, GetDpiForWindow, (platform::Hwnd hwnd))
// The effective DPI of the monitor nearest the point: MonitorFromPoint, then shcore's
// GetDpiForMonitor with MDT_EFFECTIVE_DPI.
PLATFORM_CALL(bool, GetDpiForMonitor, (platform::Point point, std::uint32_t& dpi))
PLATFORM_CALL(bool, AdjustWindowRectExForDpi,
              (platform::Rect & rect, std::uint32_t style, bool menu, std::uint32_t exStyle,
               std::uint32_t dpi))
PLATFORM_CALL(int, GetSystemMetricsForDpi, (int index, std::uint32_t dpi))

// Message loop.
PLATFORM_CALL(bool, PeekMessageA, (platform::Msg & msg, std::uint32_t removeFlags))
PLATFORM_CALL(bool, WaitMessage, ())
PLATFORM_CALL(bool, TranslateMessage, (const platform::Msg& msg))
PLATFORM_CALL(std::intptr_t, DispatchMessageA, (const platform::Msg& msg))
PLATFORM_CALL(bool, PostMessageA,
              (platform::Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
               std::intptr_t lParam))
PLATFORM_CALL(std::intptr_t, SendMessageA,
              (platform::Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
               std::intptr_t lParam))
PLATFORM_CALL(void, PostQuitMessage, (int exitCode))
PLATFORM_CALL(int, MessageBoxA,
              (platform::Hwnd owner, std::string_view text, std::string_view caption,
               std::uint32_t type))

// Menus.
PLATFORM_CALL(platform::Hmenu, CreatePopupMenu, ())
PLATFORM_CALL(bool, AppendMenuA,
              (platform::Hmenu menu, std::uint32_t flags, std::uintptr_t idOrSubmenu,
               std::string_view text))
PLATFORM_CALL(int, TrackPopupMenu,
              (platform::Hmenu menu, std::uint32_t flags, int x, int y, platform::Hwnd owner))
PLATFORM_CALL(bool, DestroyMenu, (platform::Hmenu menu))

// Session, power and programs.
PLATFORM_CALL(bool, ExitWindowsEx, (std::uint32_t flags, std::uint32_t reserved))
PLATFORM_CALL(bool, SetSystemPowerState, (int fSuspend, int fForce))
// powrprof's GetPwrCapabilities, looked up at run time: false where powrprof has none (before
// Windows 2000) or it fails.
PLATFORM_CALL(bool, GetPwrCapabilities, (platform::PowerCapabilities & capabilities))
// Enables SE_SHUTDOWN_NAME in the process token (OpenProcessToken, LookupPrivilegeValueA,
// AdjustTokenPrivileges).
PLATFORM_CALL(bool, EnableShutdownPrivilege, ())
PLATFORM_CALL(std::uint32_t, WinExec, (std::string_view cmdLine, int cmdShow))
// The result is the HINSTANCE value: above 32 when the shell started something.
PLATFORM_CALL(std::intptr_t, ShellExecuteA,
              (platform::Hwnd hwnd, const char* operation, const char* file, const char* parameters,
               const char* directory, int showCmd))

// Notification area, hot keys, help.
PLATFORM_CALL(bool, Shell_NotifyIconA,
              (std::uint32_t message, const platform::NotifyIconData& data))
PLATFORM_CALL(bool, RegisterHotKey,
              (platform::Hwnd hwnd, int id, std::uint32_t modifiers, std::uint32_t vk))
PLATFORM_CALL(bool, UnregisterHotKey, (platform::Hwnd hwnd, int id))
PLATFORM_CALL(bool, WinHelpA,
              (platform::Hwnd hwnd, std::string_view helpFile, std::uint32_t command,
               std::uintptr_t data))

// Registry. Each call carries the arguments that the program passes to Windows.
PLATFORM_CALL(long, RegCreateKeyExA,
              (platform::Hkey root, std::string_view subKey, std::uint32_t options,
               std::uint32_t access, platform::Hkey& result))
PLATFORM_CALL(long, RegOpenKeyExA,
              (platform::Hkey root, std::string_view subKey, std::uint32_t access,
               platform::Hkey& result))
// Asks for the value's type and size only.
PLATFORM_CALL(long, RegQueryValueExA,
              (platform::Hkey key, std::string_view valueName, std::uint32_t& type,
               std::uint32_t& size))
// Reads the value's type and its data whole.
PLATFORM_CALL(long, RegQueryValueDataA,
              (platform::Hkey key, std::string_view valueName, std::uint32_t& type,
               std::string& data))
PLATFORM_CALL(long, RegSetValueExA,
              (platform::Hkey key, std::string_view valueName, std::uint32_t type, const char* data,
               std::uint32_t size))
PLATFORM_CALL(long, RegDeleteValueA, (platform::Hkey key, std::string_view valueName))
PLATFORM_CALL(long, RegCloseKey, (platform::Hkey key))

// Mouse capture and keyboard focus.
PLATFORM_CALL(platform::Hwnd, SetCapture, (platform::Hwnd hwnd))
PLATFORM_CALL(bool, ReleaseCapture, ())
PLATFORM_CALL(platform::Hwnd, SetFocus, (platform::Hwnd hwnd))

// Painting: drawing contexts, GDI objects and the drawing the controls do.
PLATFORM_CALL(platform::Hdc, BeginPaint, (platform::Hwnd hwnd, platform::PaintStruct& paint))
PLATFORM_CALL(bool, EndPaint, (platform::Hwnd hwnd, const platform::PaintStruct& paint))
PLATFORM_CALL(bool, InvalidateRect, (platform::Hwnd hwnd, const platform::Rect* rect, bool erase))
// A null window: the screen.
PLATFORM_CALL(platform::Hdc, GetDC, (platform::Hwnd hwnd))
PLATFORM_CALL(platform::Hdc, GetWindowDC, (platform::Hwnd hwnd))
PLATFORM_CALL(int, ReleaseDC, (platform::Hwnd hwnd, platform::Hdc dc))
PLATFORM_CALL(platform::Hdc, CreateCompatibleDC, (platform::Hdc dc))
PLATFORM_CALL(bool, DeleteDC, (platform::Hdc dc))
PLATFORM_CALL(int, GetDeviceCaps, (platform::Hdc dc, int index))
PLATFORM_CALL(platform::ColorRef, GetSysColor, (int index))
PLATFORM_CALL(platform::Hbitmap, CreateCompatibleBitmap, (platform::Hdc dc, int width, int height))
PLATFORM_CALL(platform::Hpen, CreatePen, (int style, int width, platform::ColorRef color))
PLATFORM_CALL(platform::Hbrush, CreateSolidBrush, (platform::ColorRef color))
PLATFORM_CALL(platform::Hfont, CreateFontA, (const platform::Font& font))
PLATFORM_CALL(platform::Hgdiobj, SelectObject, (platform::Hdc dc, platform::Hgdiobj object))
PLATFORM_CALL(bool, DeleteObject, (platform::Hgdiobj object))
PLATFORM_CALL(int, SetBkMode, (platform::Hdc dc, int mode))
PLATFORM_CALL(platform::ColorRef, SetBkColor, (platform::Hdc dc, platform::ColorRef color))
PLATFORM_CALL(platform::ColorRef, SetTextColor, (platform::Hdc dc, platform::ColorRef color))
// The old position is not asked for.
PLATFORM_CALL(bool, MoveToEx, (platform::Hdc dc, int x, int y))
PLATFORM_CALL(bool, LineTo, (platform::Hdc dc, int x, int y))
PLATFORM_CALL(int, FillRect, (platform::Hdc dc, const platform::Rect& rect, platform::Hbrush brush))
PLATFORM_CALL(bool, StretchBlt,
              (platform::Hdc dest, int x, int y, int width, int height, platform::Hdc source,
               int sourceX, int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop))
// The whole picture, top-down, with its top-left corner at (x, y).
PLATFORM_CALL(int, SetDIBitsToDevice,
              (platform::Hdc dc, int x, int y, const platform::Pixels& pixels))
PLATFORM_CALL(int, DrawTextA,
              (platform::Hdc dc, std::string_view text, platform::Rect& rect, std::uint32_t format))
// One character's widths in the selected font (first and last character the same): false for a
// font that has none, as a bitmap font.
PLATFORM_CALL(bool, GetCharABCWidthsA,
              (platform::Hdc dc, std::uint32_t character, platform::Abc& widths))
// DI_NORMAL, no animation step, no flicker-free brush; a width or height of 0 takes the
// icon's own.
PLATFORM_CALL(bool, DrawIconEx,
              (platform::Hdc dc, int x, int y, platform::Hicon icon, int width, int height))
PLATFORM_CALL(bool, DrawFrameControl,
              (platform::Hdc dc, platform::Rect& rect, std::uint32_t type, std::uint32_t state))

// Accessibility.
// The answer to WM_GETOBJECT for OBJID_CLIENT, from the form's window or any window in it:
// oleacc's LresultFromObject of an IAccessible made from the object at `place` of the form's
// `tree` (counted as WM_ACCESSIBLEACTION counts), whose parent, children and neighbours are those
// of the tree, its locations in the client area of `hwnd`, the form's window, and whose default
// actions come back to that window posted as WM_ACCESSIBLEACTION. 0 where no object can be made
// (oleacc is missing, as on a Windows 95 without Active Accessibility, or it fails): the window's
// standard object then serves. oleacc, ole32 and oleaut32 are looked up at run time.
PLATFORM_CALL(std::intptr_t, LresultFromObject,
              (platform::Hwnd hwnd, std::uintptr_t wParam, const platform::AccessibleObject& tree,
               std::size_t place))

#undef PLATFORM_NORETURN_CALL
#undef PLATFORM_CALL
