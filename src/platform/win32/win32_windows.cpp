// Windows: their making, with the one window procedure of the program's classes, their state,
// the screen, mouse capture and keyboard focus.
#include <set>
#include <string>
#include <vector>

#include "platform/win32/win32_native.h"

namespace platform {

namespace {

// Every window the program creates with a WindowProc comes here; the object rides in
// GWLP_USERDATA from WM_NCCREATE on.
LRESULT CALLBACK RoutedWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* proc = reinterpret_cast<WindowProc*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  if (!proc) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  return proc->WndProc(Portable(hwnd), message, wParam, lParam);
}

// A window of a system class, subclassed: the WindowProc in GWLP_USERDATA is asked for the
// window's object first; everything else, and a question it does not answer, goes to the class's
// own procedure.
LRESULT CALLBACK SystemClassWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* proc = reinterpret_cast<WindowProc*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (message == WM_GETOBJECT && proc) {
    if (LRESULT answer = proc->WndProc(Portable(hwnd), message, wParam, lParam)) return answer;
  }
  if (message == WM_NCDESTROY) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(hwnd, GCLP_WNDPROC));
  return CallWindowProcA(classProc, hwnd, message, wParam, lParam);
}

void RegisterRoutedClass(const std::string& className) {
  static std::set<std::string> registered;
  if (!registered.insert(className).second) return;
  // Both frames of the program icon, loaded once for every class: a class given no small icon has
  // one made anew from the resource, some 4 ms under Wine for each class.
  static const HINSTANCE instance = GetModuleHandleA(nullptr);
  static const HICON large = ::LoadIconA(instance, "MAINICON");
  static const HICON small = static_cast<HICON>(
      ::LoadImageA(instance, "MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                   ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // Each window paints through a drawing context of its own. Under Wine a context of the shared
  // cache holds on to the surface of the window it last painted, all of that window's pixels,
  // until a window takes the context again: a full-screen form then paid, while it was shown, for
  // freeing the surface of another shown before it.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = RoutedWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = large;
  windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className.c_str();
  windowClass.hIconSm = small;
  ::RegisterClassExA(&windowClass);
}

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM monitors) {
  reinterpret_cast<std::vector<Rect>*>(monitors)->push_back(Portable(*rect));
  return TRUE;
}

}  // namespace

Hwnd Win32Platform::CreateWindowExA(const WindowParams& params) {
  if (!params.systemClass) RegisterRoutedClass(params.className);
  HMENU id = reinterpret_cast<HMENU>(static_cast<std::intptr_t>(params.id));
  HWND hwnd = ::CreateWindowExA(params.exStyle, params.className.c_str(), params.title.c_str(),
                                params.style, params.x, params.y, params.width, params.height,
                                Native(params.parent), id, GetModuleHandleA(nullptr),
                                params.systemClass ? nullptr : params.proc);
  if (hwnd && params.systemClass && params.proc) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(params.proc));
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SystemClassWndProc));
  }
  return Portable(hwnd);
}

bool Win32Platform::DestroyWindow(Hwnd hwnd) { return ::DestroyWindow(Native(hwnd)); }

std::intptr_t Win32Platform::DefWindowProcA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
  return ::DefWindowProcA(Native(hwnd), message, wParam, lParam);
}

bool Win32Platform::ShowWindow(Hwnd hwnd, int cmdShow) {
  return ::ShowWindow(Native(hwnd), cmdShow);
}

bool Win32Platform::ShowWindowAsync(Hwnd hwnd, int cmdShow) {
  return ::ShowWindowAsync(Native(hwnd), cmdShow);
}

bool Win32Platform::SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                                 std::uint32_t flags) {
  return ::SetWindowPos(Native(hwnd), Native(insertAfter), x, y, cx, cy, flags);
}

bool Win32Platform::SetWindowTextA(Hwnd hwnd, std::string_view text) {
  return ::SetWindowTextA(Native(hwnd), ZeroTerminated(text).c_str());
}

bool Win32Platform::SetForegroundWindow(Hwnd hwnd) { return ::SetForegroundWindow(Native(hwnd)); }

bool Win32Platform::EnableWindow(Hwnd hwnd, bool enable) {
  return ::EnableWindow(Native(hwnd), enable);
}

bool Win32Platform::IsWindowEnabled(Hwnd hwnd) { return ::IsWindowEnabled(Native(hwnd)); }

bool Win32Platform::IsWindowVisible(Hwnd hwnd) { return ::IsWindowVisible(Native(hwnd)); }

Hwnd Win32Platform::GetDesktopWindow() { return Portable(::GetDesktopWindow()); }

Hwnd Win32Platform::FindWindowA(const char* className, const char* windowName) {
  return Portable(::FindWindowA(className, windowName));
}

bool Win32Platform::GetCursorPos(Point& point) {
  POINT cursor{};
  if (!::GetCursorPos(&cursor)) return false;
  point = {cursor.x, cursor.y};
  return true;
}

std::int16_t Win32Platform::GetKeyState(int vk) { return ::GetKeyState(vk); }

int Win32Platform::GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

bool Win32Platform::SystemParametersInfoA(std::uint32_t action, HighContrast& highContrast) {
  HIGHCONTRASTA value{.cbSize = sizeof(HIGHCONTRASTA)};
  if (!::SystemParametersInfoA(action, sizeof value, &value, 0)) return false;
  highContrast.dwFlags = value.dwFlags;
  return true;
}

// Windows 95 and NT 4 have no such function, and count no monitors (SM_CMONITORS is 0): the desk
// is the one screen there.
bool Win32Platform::EnumDisplayMonitors(std::vector<Rect>& monitors) {
  using Enumerate = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
  static const auto enumerate = LoadSystemProc<Enumerate>("user32.dll", "EnumDisplayMonitors");
  return enumerate && enumerate(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
}

bool Win32Platform::AdjustWindowRectEx(Rect& rect, std::uint32_t style, bool menu,
                                       std::uint32_t exStyle) {
  RECT area = Native(rect);
  bool adjusted = ::AdjustWindowRectEx(&area, style, menu, exStyle);
  rect = Portable(area);
  return adjusted;
}

std::uint32_t Win32Platform::GetDpiForWindow(Hwnd hwnd) {
  using Get = UINT(WINAPI*)(HWND);
  static const auto get = LoadSystemProc<Get>("user32.dll", "GetDpiForWindow");
  return get ? get(Native(hwnd)) : 0;
}

// MonitorFromPoint is missing before Windows 98 and 2000, and only wanted where shcore answers.
bool Win32Platform::GetDpiForMonitor(Point point, std::uint32_t& dpi) {
  using Get = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  using FromPoint = HMONITOR(WINAPI*)(POINT, DWORD);
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  static const auto get = LoadSystemProc<Get>("shcore.dll", "GetDpiForMonitor");
  static const auto fromPoint =
      get ? LoadSystemProc<FromPoint>("user32.dll", "MonitorFromPoint") : nullptr;
  if (!fromPoint) return false;
  HMONITOR monitor = fromPoint({point.x, point.y}, MONITOR_DEFAULTTONEAREST);
  UINT x = 0;
  UINT y = 0;
  if (!monitor || FAILED(get(monitor, kEffectiveDpi, &x, &y)) || y == 0) return false;
  dpi = y;
  return true;
}

bool Win32Platform::AdjustWindowRectExForDpi(Rect& rect, std::uint32_t style, bool menu,
                                             std::uint32_t exStyle, std::uint32_t dpi) {
  using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = LoadSystemProc<Adjust>("user32.dll", "AdjustWindowRectExForDpi");
  RECT area = Native(rect);
  if (!adjust || !adjust(&area, style, menu, exStyle, dpi)) return false;
  rect = Portable(area);
  return true;
}

int Win32Platform::GetSystemMetricsForDpi(int index, std::uint32_t dpi) {
  using Get = int(WINAPI*)(int, UINT);
  static const auto get = LoadSystemProc<Get>("user32.dll", "GetSystemMetricsForDpi");
  return get ? get(index, dpi) : 0;
}

Hwnd Win32Platform::SetCapture(Hwnd hwnd) { return Portable(::SetCapture(Native(hwnd))); }

bool Win32Platform::ReleaseCapture() { return ::ReleaseCapture(); }

Hwnd Win32Platform::SetFocus(Hwnd hwnd) { return Portable(::SetFocus(Native(hwnd))); }

}  // namespace platform
