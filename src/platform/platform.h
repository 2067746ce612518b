// The one seam between Dusktray and the operating system.
//
// Every operating-system operation the program makes goes through `Platform`, named and typed as
// on Windows and carrying the same argument values, so that a call log of the test double reads
// like the real calls. Portable code never sees <windows.h>: handles are opaque and the constants
// below carry the Windows values.
#pragma once

#if defined(_WINDOWS_)
#error "platform.h must be included before <windows.h>: its constants share the Windows names"
#endif

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Hwnd : std::uintptr_t {};
enum class Hmenu : std::uintptr_t {};
enum class Hkey : std::uintptr_t {};
enum class Hicon : std::uintptr_t {};
enum class Hdc : std::uintptr_t {};
// A pen, brush, font or bitmap; like Windows, one handle type takes them all to SelectObject.
enum class Hgdiobj : std::uintptr_t {};
using Hpen = Hgdiobj;
using Hbrush = Hgdiobj;
using Hfont = Hgdiobj;
using Hbitmap = Hgdiobj;

// A colour as GDI takes it: 0x00BBGGRR.
using ColorRef = std::uint32_t;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// As Windows' SIZE.
struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

struct Msg {
  Hwnd hwnd{};
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

// Receives the messages of a window that the program created.
class WindowProc {
 public:
  virtual std::intptr_t WndProc(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) = 0;

 protected:
  ~WindowProc() = default;
};

// CreateWindowExA's arguments. A window of a class of the program's sends every message to `proc`.
// One of the system's own control classes (`systemClass`: a BUTTON) keeps that class's procedure
// and asks `proc` only a screen reader's question for its object (WM_GETOBJECT), which the class
// answers where `proc` answers 0.
struct WindowParams {
  std::uint32_t exStyle = 0;
  std::string className;
  std::string title;
  std::uint32_t style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  Hwnd parent{};
  int id = 0;
  WindowProc* proc = nullptr;
  bool systemClass = false;
};

// The fields of NOTIFYICONDATAA that the program fills. `cbSize` is one of the structure's sizes
// (NOTIFYICONDATAA_V1_SIZE ...) and says which fields the shell reads: below V2 only the tip's
// first 64 characters and no `uVersion`.
struct NotifyIconData {
  std::uint32_t cbSize = 0;
  Hwnd hWnd{};
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  Hicon hIcon{};
  std::string szTip;
  std::uint32_t uVersion = 0;  // NIM_SETVERSION's
};

// A version as Windows gives it, of Windows itself or of a system DLL; compared part by part.
struct Version {
  std::uint32_t dwMajorVersion = 0;
  std::uint32_t dwMinorVersion = 0;
  std::uint32_t dwBuildNumber = 0;
  auto operator<=>(const Version&) const = default;
};

// The sleep states of SYSTEM_POWER_CAPABILITIES that the program reads.
struct PowerCapabilities {
  bool SystemS1 = false;
  bool SystemS2 = false;
  bool SystemS3 = false;
};

// A 32-bit BGRA top-down picture, as a DIB section holds it.
struct Pixels {
  int width = 0;
  int height = 0;
  const std::uint32_t* bits = nullptr;
};

// The arguments of CreateFontA that the program varies; the rest are the defaults.
struct Font {
  std::string face;
  int height = 0;  // LOGFONT height: negative for the character height in pixels
  bool bold = false;
};

// A character's widths as GetCharABCWidthsA gives them: the space before its ink, the ink, and the
// space after it, negative where the ink reaches beyond the character's advance.
struct Abc {
  int abcA = 0;
  std::uint32_t abcB = 0;
  int abcC = 0;
};

// The field of HIGHCONTRASTA that the program reads; its size is the same on every Windows.
struct HighContrast {
  std::uint32_t dwFlags = 0;
};

// An object that a window shows a screen reader through Microsoft Active Accessibility: its
// role and states as oleacc numbers them (ROLE_SYSTEM_..., STATE_SYSTEM_...), its name, what its
// default action does in the words a reader says ("Press"; empty where it has none), where it is
// in the window's client area, and the objects on it in the order a reader reads them.
struct AccessibleObject {
  std::string name;
  std::uint32_t role = 0;
  std::uint32_t state = 0;
  std::string defaultAction;
  Rect location;
  std::vector<AccessibleObject> children;
  bool operator==(const AccessibleObject&) const = default;
};

// The fields of PAINTSTRUCT that the program reads.
struct PaintStruct {
  Hdc hdc{};
  bool fErase = false;
  Rect rcPaint;
};

// Each call is declared in platform/calls.h.
class Platform {
 public:
#define PLATFORM_CALL(result, name, parameters) virtual result name parameters = 0;
#include "platform/calls.h"

 protected:
  ~Platform() = default;
};

// Windows' values for the constants the program uses.
namespace win {
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUERYENDSESSION = 0x0011;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_SYSCOLORCHANGE = 0x0015;
inline constexpr std::uint32_t WM_ENDSESSION = 0x0016;
inline constexpr std::uint32_t WM_SETTINGCHANGE = 0x001A;
// wParam: the new DPI in both words; lParam: the window rectangle Windows suggests for it, a RECT.
inline constexpr std::uint32_t WM_DPICHANGED = 0x02E0;
// Sent before WM_DPICHANGED from Windows 10 1703 on. wParam: the new DPI; lParam: a Size, the
// window's size scaled by the ratio of the DPIs, for the window to set to its own at the new DPI
// and answer TRUE, which WM_DPICHANGED's rectangle then has; FALSE leaves Windows' own.
inline constexpr std::uint32_t WM_GETDPISCALEDSIZE = 0x02E4;
inline constexpr std::uint32_t WM_SETFONT = 0x0030;
inline constexpr std::uint32_t WM_GETOBJECT = 0x003D;
inline constexpr std::uint32_t WM_SETICON = 0x0080;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_HELP = 0x0053;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_HOTKEY = 0x0312;
inline constexpr std::uint32_t WM_CONTEXTMENU = 0x007B;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t WM_APP = 0x8000;
// The platform's own: a screen reader did the default action of an object that LresultFromObject
// made. wParam is the object's place in its tree counted in reading order, the window's own
// object first at 0, each object before the objects on it.
inline constexpr std::uint32_t WM_ACCESSIBLEACTION = WM_APP;

// WM_GETOBJECT's lParam for the window's client area, as a 32-bit value.
inline constexpr std::int32_t OBJID_CLIENT = -4;
inline constexpr std::uint32_t ROLE_SYSTEM_PANE = 0x10;
inline constexpr std::uint32_t ROLE_SYSTEM_DIALOG = 0x12;
inline constexpr std::uint32_t ROLE_SYSTEM_GRAPHIC = 0x28;
inline constexpr std::uint32_t ROLE_SYSTEM_STATICTEXT = 0x29;
inline constexpr std::uint32_t ROLE_SYSTEM_PUSHBUTTON = 0x2B;
inline constexpr std::uint32_t STATE_SYSTEM_UNAVAILABLE = 0x1;
inline constexpr std::uint32_t STATE_SYSTEM_FOCUSED = 0x4;
inline constexpr std::uint32_t STATE_SYSTEM_PRESSED = 0x8;
inline constexpr std::uint32_t STATE_SYSTEM_READONLY = 0x40;
inline constexpr std::uint32_t STATE_SYSTEM_DEFAULT = 0x100;
inline constexpr std::uint32_t STATE_SYSTEM_FOCUSABLE = 0x100000;

inline constexpr std::uintptr_t SC_SCREENSAVE = 0xF140;

inline constexpr std::uintptr_t ICON_SMALL = 0;
inline constexpr std::uintptr_t ICON_BIG = 1;

inline constexpr std::uint32_t IMAGE_ICON = 1;
inline constexpr std::uint32_t LR_DEFAULTCOLOR = 0x0000;
inline constexpr std::uintptr_t IDI_APPLICATION = 32512;

inline constexpr std::uintptr_t WA_INACTIVE = 0;

inline constexpr std::uintptr_t VK_TAB = 0x09;
inline constexpr std::uintptr_t VK_RETURN = 0x0D;
inline constexpr std::uintptr_t VK_ESCAPE = 0x1B;

inline constexpr std::uint32_t BN_CLICKED = 0;
inline constexpr std::uint32_t BN_SETFOCUS = 6;
inline constexpr std::uint32_t BN_KILLFOCUS = 7;
inline constexpr std::uint32_t BM_SETSTYLE = 0x00F4;
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1;
inline constexpr std::uint32_t BS_NOTIFY = 0x4000;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;

inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;

inline constexpr std::uint32_t SWP_NOZORDER = 0x0004;
inline constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;

inline constexpr std::uint32_t PM_REMOVE = 0x0001;

inline constexpr std::uint32_t MB_OK = 0x00000000;
inline constexpr std::uint32_t MB_ICONSTOP = 0x00000010;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x00000040;
inline constexpr std::uint32_t MB_SETFOREGROUND = 0x00010000;
inline constexpr std::uint32_t MB_TOPMOST = 0x00040000;

inline constexpr std::uint32_t MF_STRING = 0x0000;
inline constexpr std::uint32_t MF_GRAYED = 0x0001;
inline constexpr std::uint32_t MF_CHECKED = 0x0008;
inline constexpr std::uint32_t MF_POPUP = 0x0010;
inline constexpr std::uint32_t MF_SEPARATOR = 0x0800;
inline constexpr std::uint32_t TPM_LEFTALIGN = 0x0000;
inline constexpr std::uint32_t TPM_RIGHTBUTTON = 0x0002;
inline constexpr std::uint32_t TPM_RETURNCMD = 0x0100;

inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_MODIFY = 1;
inline constexpr std::uint32_t NIM_DELETE = 2;
inline constexpr std::uint32_t NIM_SETFOCUS = 3;
inline constexpr std::uint32_t NIM_SETVERSION = 4;
inline constexpr std::uint32_t NIF_MESSAGE = 0x1;
inline constexpr std::uint32_t NIF_ICON = 0x2;
inline constexpr std::uint32_t NIF_TIP = 0x4;
inline constexpr std::uint32_t NIF_SHOWTIP = 0x80;
// NOTIFYICONDATAA's sizes: shell32 4.x, 5.0 (Windows 2000), 6.0 (XP), and from Vista on.
inline constexpr std::uint32_t NOTIFYICONDATAA_V1_SIZE = 88;
inline constexpr std::uint32_t NOTIFYICONDATAA_V2_SIZE = 488;
inline constexpr std::uint32_t NOTIFYICONDATAA_V3_SIZE = 504;
inline constexpr std::uint32_t NOTIFYICONDATAA_SIZE = 508;
inline constexpr std::uint32_t NOTIFYICON_VERSION = 3;
inline constexpr std::uint32_t NOTIFYICON_VERSION_4 = 4;
inline constexpr std::uint32_t NIN_SELECT = WM_USER + 0;
inline constexpr std::uint32_t NIN_KEYSELECT = WM_USER + 1;

inline constexpr std::uint32_t MSGFLT_ALLOW = 1;
inline constexpr std::uint32_t MSGFLT_ADD = 1;

inline constexpr std::uint32_t MOD_ALT = 0x1;
inline constexpr std::uint32_t MOD_CONTROL = 0x2;
inline constexpr std::uint32_t MOD_SHIFT = 0x4;
inline constexpr std::uint32_t MOD_WIN = 0x8;

inline constexpr std::uint32_t EWX_LOGOFF = 0;
inline constexpr std::uint32_t EWX_SHUTDOWN = 1;
inline constexpr std::uint32_t EWX_REBOOT = 2;

inline constexpr std::uint32_t HELP_CONTEXT = 1;
inline constexpr std::uint32_t HELP_QUIT = 2;
inline constexpr std::uint32_t HELP_CONTENTS = 3;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;

inline constexpr int LOGPIXELSY = 90;

inline constexpr std::uint32_t SPI_GETHIGHCONTRAST = 0x0042;
inline constexpr std::uint32_t HCF_HIGHCONTRASTON = 0x00000001;

inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DOT = 2;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;

inline constexpr std::uint32_t DT_LEFT = 0x0000;
inline constexpr std::uint32_t DT_CENTER = 0x0001;
inline constexpr std::uint32_t DT_VCENTER = 0x0004;
inline constexpr std::uint32_t DT_WORDBREAK = 0x0010;
inline constexpr std::uint32_t DT_SINGLELINE = 0x0020;
inline constexpr std::uint32_t DT_EXPANDTABS = 0x0040;
inline constexpr std::uint32_t DT_CALCRECT = 0x0400;

inline constexpr std::uint32_t DFC_BUTTON = 4;
inline constexpr std::uint32_t DFCS_BUTTONPUSH = 0x0010;
inline constexpr std::uint32_t DFCS_PUSHED = 0x0200;
inline constexpr std::uint32_t DFCS_ADJUSTRECT = 0x2000;

inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

inline const Hkey HKEY_LOCAL_MACHINE{0x80000002u};
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WOW64_64KEY = 0x0100;
}  // namespace win

}  // namespace platform
