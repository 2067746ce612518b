#include "platform/win32/win32_platform.h"

// After the portable header: its constants share the Windows names.
#include <windows.h>
// Shell_NotifyIconA and ShellExecuteA; it needs <windows.h> before it.
#include <shellapi.h>
// DLLVERSIONINFO, the structure DllGetVersion fills.
#include <shlwapi.h>

#include <cstring>
#include <set>
#include <vector>

namespace platform {

namespace {

// Handles and rectangles from the portable types to Windows' own, and back.
HWND Native(Hwnd hwnd) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(hwnd)); }
Hwnd Portable(HWND hwnd) { return Hwnd{reinterpret_cast<std::uintptr_t>(hwnd)}; }
HMENU Native(Hmenu menu) { return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(menu)); }
HKEY Native(Hkey key) { return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(key)); }
Hkey Portable(HKEY key) { return Hkey{reinterpret_cast<std::uintptr_t>(key)}; }
HDC Native(Hdc dc) { return reinterpret_cast<HDC>(static_cast<std::uintptr_t>(dc)); }
Hdc Portable(HDC dc) { return Hdc{reinterpret_cast<std::uintptr_t>(dc)}; }
HGDIOBJ Native(Hgdiobj object) {
  return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(object));
}
Hgdiobj Portable(HGDIOBJ object) { return Hgdiobj{reinterpret_cast<std::uintptr_t>(object)}; }
HICON Native(Hicon icon) { return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(icon)); }
RECT Native(const Rect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }
Rect Portable(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM monitors) {
  reinterpret_cast<std::vector<Rect>*>(monitors)->push_back(Portable(*rect));
  return TRUE;
}

// A copy with the terminating zero that the C strings of the Windows calls need.
std::string ZeroTerminated(std::string_view text) { return std::string(text); }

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

// The one loader of the functions that not every Windows has, so that the exe still starts where
// they are missing: null then. A DLL that the program has not loaded yet is loaded from the system
// folder, never from beside the program or the current folder.
template <typename Function>
Function Optional(const char* dll, const char* function) {
  HMODULE module = ::GetModuleHandleA(dll);
  if (!module) {
    char folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    module = ::LoadLibraryA((std::string(folder, length) + "\\" + dll).c_str());
    if (!module) return nullptr;
  }
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(::GetProcAddress(module, function)));
}

// RtlGenRandom, which Windows 2000 does not have.
using GenRandom = BOOLEAN(WINAPI*)(void*, ULONG);

}  // namespace

// The stack canaries' guard and their failure, in place of libssp's, whose constructor seeds the
// guard through CryptAcquireContextA and so loads the RSA provider: 13 to 23 ms of every start
// under Wine. RtlGenRandom gives random bytes without it; on Windows 2000, which has no
// RtlGenRandom, the provider is asked, as libssp asks. Neither function may carry a canary: the
// guard changes under the first, and the second is what a failed canary calls.
extern "C" {
std::uintptr_t __stack_chk_guard = 0;

[[noreturn]] __attribute__((no_stack_protector)) void __stack_chk_fail() {
  // What a failed security cookie ends a Windows program with.
  ::TerminateProcess(::GetCurrentProcess(), 0xC0000409);  // STATUS_STACK_BUFFER_OVERRUN
  __builtin_trap();
}
}

namespace {

__attribute__((constructor, no_stack_protector)) void SeedStackGuard() {
  std::uintptr_t seed = 0;
  const auto genRandom = Optional<GenRandom>("advapi32.dll", "SystemFunction036");
  if (!genRandom || !genRandom(&seed, sizeof seed)) {
    HCRYPTPROV provider = 0;
    if (::CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL,
                               CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
      ::CryptGenRandom(provider, sizeof seed, reinterpret_cast<BYTE*>(&seed));
      ::CryptReleaseContext(provider, 0);
    }
  }
  if (seed != 0) __stack_chk_guard = seed;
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
  windowClass.lpfnWndProc = RoutedWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = large;
  windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className.c_str();
  windowClass.hIconSm = small;
  ::RegisterClassExA(&windowClass);
}

}  // namespace

// The length as Windows reports it: a path cut to the buffer fills it, since Vista with the zero
// as its last character.
std::string Win32Platform::GetModuleFileNameA(std::uint32_t bufferSize) {
  std::vector<char> buffer(bufferSize);
  DWORD length = ::GetModuleFileNameA(nullptr, buffer.data(), bufferSize);
  return std::string(buffer.data(), length);
}

std::string Win32Platform::GetEnvironmentVariableA(std::string_view name) {
  std::string key = ZeroTerminated(name);
  DWORD size = ::GetEnvironmentVariableA(key.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::vector<char> buffer(size);
  DWORD length = ::GetEnvironmentVariableA(key.c_str(), buffer.data(), size);
  return std::string(buffer.data(), length < size ? length : 0);
}

std::string Win32Platform::GetSystemDirectoryA() {
  UINT size = ::GetSystemDirectoryA(nullptr, 0);
  if (size == 0) return {};
  std::vector<char> buffer(size);
  UINT length = ::GetSystemDirectoryA(buffer.data(), size);
  return std::string(buffer.data(), length < size ? length : 0);
}

std::uint32_t Win32Platform::GetFileAttributesA(std::string_view fileName) {
  return ::GetFileAttributesA(ZeroTerminated(fileName).c_str());
}

bool Win32Platform::IsWow64Process(bool& wow64) {
  using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
  static const auto isWow64 = Optional<IsWow64>("kernel32.dll", "IsWow64Process");
  BOOL answer = FALSE;
  if (!isWow64 || !isWow64(::GetCurrentProcess(), &answer)) return false;
  wow64 = answer != FALSE;
  return true;
}

bool Win32Platform::Wow64DisableWow64FsRedirection(void*& oldValue) {
  using Disable = BOOL(WINAPI*)(PVOID*);
  static const auto disable = Optional<Disable>("kernel32.dll", "Wow64DisableWow64FsRedirection");
  return disable && disable(&oldValue);
}

bool Win32Platform::Wow64RevertWow64FsRedirection(void* oldValue) {
  using Revert = BOOL(WINAPI*)(PVOID);
  static const auto revert = Optional<Revert>("kernel32.dll", "Wow64RevertWow64FsRedirection");
  return revert && revert(oldValue);
}
std::uint32_t Win32Platform::GetVersion() { return ::GetVersion(); }

// shell32 before 4.71 has no DllGetVersion.
bool Win32Platform::DllGetVersion(std::string_view dll, Version& version) {
  const auto getVersion = Optional<DLLGETVERSIONPROC>(ZeroTerminated(dll).c_str(), "DllGetVersion");
  // The first form of the structure, which every DllGetVersion takes.
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  if (!getVersion || FAILED(getVersion(&info))) return false;
  version = Version(info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
  return true;
}

std::uint32_t Win32Platform::GetTickCount() { return ::GetTickCount(); }

void Win32Platform::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

void Win32Platform::ExitProcess(std::uint32_t exitCode) { ::ExitProcess(exitCode); }

Hicon Win32Platform::LoadImageA(std::string_view resourceName, std::uint32_t type, int cx, int cy,
                                std::uint32_t flags) {
  return Hicon{reinterpret_cast<std::uintptr_t>(::LoadImageA(
      GetModuleHandleA(nullptr), ZeroTerminated(resourceName).c_str(), type, cx, cy, flags))};
}

Hicon Win32Platform::LoadIconA(std::uintptr_t systemIcon) {
  return Hicon{
      reinterpret_cast<std::uintptr_t>(::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(systemIcon)))};
}

Hwnd Win32Platform::CreateWindowExA(const WindowParams& params) {
  if (params.proc) RegisterRoutedClass(params.className);
  HMENU id = reinterpret_cast<HMENU>(static_cast<std::intptr_t>(params.id));
  return Portable(::CreateWindowExA(params.exStyle, params.className.c_str(), params.title.c_str(),
                                    params.style, params.x, params.y, params.width, params.height,
                                    Native(params.parent), id, GetModuleHandleA(nullptr),
                                    params.proc));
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

std::uint32_t Win32Platform::RegisterWindowMessageA(std::string_view name) {
  return ::RegisterWindowMessageA(ZeroTerminated(name).c_str());
}

// Windows Vista and XP have no such function.
bool Win32Platform::ChangeWindowMessageFilterEx(Hwnd hwnd, std::uint32_t message,
                                                std::uint32_t action) {
  using Filter = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  static const auto filter = Optional<Filter>("user32.dll", "ChangeWindowMessageFilterEx");
  return filter && filter(Native(hwnd), message, action, nullptr);
}

int Win32Platform::GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

bool Win32Platform::SystemParametersInfoA(std::uint32_t action, HighContrast& highContrast) {
  HIGHCONTRASTA value{.cbSize = sizeof(HIGHCONTRASTA)};
  if (!::SystemParametersInfoA(action, sizeof value, &value, 0)) return false;
  highContrast.dwFlags = value.dwFlags;
  return true;
}

bool Win32Platform::EnumDisplayMonitors(std::vector<Rect>& monitors) {
  return ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
}

bool Win32Platform::AdjustWindowRectEx(Rect& rect, std::uint32_t style, bool menu,
                                       std::uint32_t exStyle) {
  RECT area = Native(rect);
  bool adjusted = ::AdjustWindowRectEx(&area, style, menu, exStyle);
  rect = Portable(area);
  return adjusted;
}

bool Win32Platform::PeekMessageA(Msg& msg, std::uint32_t removeFlags) {
  MSG message{};
  if (!::PeekMessageA(&message, nullptr, 0, 0, removeFlags)) return false;
  msg = {Portable(message.hwnd), message.message, message.wParam, message.lParam};
  return true;
}

bool Win32Platform::WaitMessage() { return ::WaitMessage(); }

namespace {
MSG ToMsg(const Msg& msg) {
  MSG message{};
  message.hwnd = Native(msg.hwnd);
  message.message = msg.message;
  message.wParam = msg.wParam;
  message.lParam = msg.lParam;
  return message;
}
}  // namespace

bool Win32Platform::TranslateMessage(const Msg& msg) {
  MSG message = ToMsg(msg);
  return ::TranslateMessage(&message);
}

std::intptr_t Win32Platform::DispatchMessageA(const Msg& msg) {
  MSG message = ToMsg(msg);
  return ::DispatchMessageA(&message);
}

bool Win32Platform::PostMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  return ::PostMessageA(Native(hwnd), message, wParam, lParam);
}

std::intptr_t Win32Platform::SendMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
  return ::SendMessageA(Native(hwnd), message, wParam, lParam);
}

void Win32Platform::PostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

int Win32Platform::MessageBoxA(Hwnd owner, std::string_view text, std::string_view caption,
                               std::uint32_t type) {
  return ::MessageBoxA(Native(owner), ZeroTerminated(text).c_str(), ZeroTerminated(caption).c_str(),
                       type);
}

Hmenu Win32Platform::CreatePopupMenu() {
  return Hmenu{reinterpret_cast<std::uintptr_t>(::CreatePopupMenu())};
}

bool Win32Platform::AppendMenuA(Hmenu menu, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                                std::string_view text) {
  return ::AppendMenuA(Native(menu), flags, idOrSubmenu,
                       (flags & MF_SEPARATOR) ? nullptr : ZeroTerminated(text).c_str());
}

int Win32Platform::TrackPopupMenu(Hmenu menu, std::uint32_t flags, int x, int y, Hwnd owner) {
  return ::TrackPopupMenu(Native(menu), flags, x, y, 0, Native(owner), nullptr);
}

bool Win32Platform::DestroyMenu(Hmenu menu) { return ::DestroyMenu(Native(menu)); }

bool Win32Platform::ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
  return ::ExitWindowsEx(flags, reserved);
}

bool Win32Platform::SetSystemPowerState(int fSuspend, int fForce) {
  return ::SetSystemPowerState(fSuspend, fForce);
}

// Windows 95 and NT 4 have no powrprof. SYSTEM_POWER_CAPABILITIES has kept its size since Windows
// 2000: later Windows gave meanings to its spare fields.
bool Win32Platform::GetPwrCapabilities(PowerCapabilities& capabilities) {
  using Get = BOOLEAN(WINAPI*)(SYSTEM_POWER_CAPABILITIES*);
  static const auto get = Optional<Get>("powrprof.dll", "GetPwrCapabilities");
  SYSTEM_POWER_CAPABILITIES power{};
  if (!get || !get(&power)) return false;
  capabilities = {.SystemS1 = power.SystemS1 != FALSE,
                  .SystemS2 = power.SystemS2 != FALSE,
                  .SystemS3 = power.SystemS3 != FALSE};
  return true;
}

bool Win32Platform::EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    return false;
  }
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool enabled =
      ::LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
      ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
      ::GetLastError() == ERROR_SUCCESS;
  ::CloseHandle(token);
  return enabled;
}

std::uint32_t Win32Platform::WinExec(std::string_view cmdLine, int cmdShow) {
  return ::WinExec(ZeroTerminated(cmdLine).c_str(), cmdShow);
}

std::intptr_t Win32Platform::ShellExecuteA(Hwnd hwnd, const char* operation, const char* file,
                                           const char* parameters, const char* directory,
                                           int showCmd) {
  return reinterpret_cast<std::intptr_t>(
      ::ShellExecuteA(Native(hwnd), operation, file, parameters, directory, showCmd));
}

static_assert(sizeof(NOTIFYICONDATAA) == win::NOTIFYICONDATAA_SIZE &&
              NOTIFYICONDATAA_V1_SIZE == 88 && NOTIFYICONDATAA_V2_SIZE == 488 &&
              NOTIFYICONDATAA_V3_SIZE == 504);

// Only the fields within `cbSize`: the structure of an older shell ends there, its tip after 64
// characters.
bool Win32Platform::Shell_NotifyIconA(std::uint32_t message, const NotifyIconData& data) {
  NOTIFYICONDATAA icon{};
  icon.cbSize = data.cbSize;
  icon.hWnd = Native(data.hWnd);
  icon.uID = data.uID;
  icon.uFlags = data.uFlags;
  icon.uCallbackMessage = data.uCallbackMessage;
  icon.hIcon = Native(data.hIcon);
  const bool early = data.cbSize < NOTIFYICONDATAA_V2_SIZE;
  std::strncpy(icon.szTip, data.szTip.c_str(), (early ? 64 : sizeof icon.szTip) - 1);
  if (!early) icon.uVersion = data.uVersion;
  return ::Shell_NotifyIconA(message, &icon);
}

bool Win32Platform::RegisterHotKey(Hwnd hwnd, int id, std::uint32_t modifiers, std::uint32_t vk) {
  return ::RegisterHotKey(Native(hwnd), id, modifiers, vk);
}

bool Win32Platform::UnregisterHotKey(Hwnd hwnd, int id) {
  return ::UnregisterHotKey(Native(hwnd), id);
}

bool Win32Platform::WinHelpA(Hwnd hwnd, std::string_view helpFile, std::uint32_t command,
                             std::uintptr_t data) {
  return ::WinHelpA(Native(hwnd), ZeroTerminated(helpFile).c_str(), command, data);
}

long Win32Platform::RegCreateKeyExA(Hkey root, std::string_view subKey, std::uint32_t options,
                                    std::uint32_t access, Hkey& result) {
  HKEY key = nullptr;
  LONG status = ::RegCreateKeyExA(Native(root), ZeroTerminated(subKey).c_str(), 0, nullptr, options,
                                  access, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) result = Portable(key);
  return status;
}

long Win32Platform::RegOpenKeyExA(Hkey root, std::string_view subKey, std::uint32_t access,
                                  Hkey& result) {
  HKEY key = nullptr;
  LONG status = ::RegOpenKeyExA(Native(root), ZeroTerminated(subKey).c_str(), 0, access, &key);
  if (status == ERROR_SUCCESS) result = Portable(key);
  return status;
}

long Win32Platform::RegQueryValueExA(Hkey key, std::string_view valueName, std::uint32_t& type,
                                     std::uint32_t& size) {
  DWORD valueType = 0;
  DWORD valueSize = 0;
  LONG status = ::RegQueryValueExA(Native(key), ZeroTerminated(valueName).c_str(), nullptr,
                                   &valueType, nullptr, &valueSize);
  type = valueType;
  size = valueSize;
  return status;
}

long Win32Platform::RegSetValueExA(Hkey key, std::string_view valueName, std::uint32_t type,
                                   const char* data, std::uint32_t size) {
  return ::RegSetValueExA(Native(key), ZeroTerminated(valueName).c_str(), 0, type,
                          reinterpret_cast<const BYTE*>(data), size);
}

long Win32Platform::RegDeleteValueA(Hkey key, std::string_view valueName) {
  return ::RegDeleteValueA(Native(key), ZeroTerminated(valueName).c_str());
}

long Win32Platform::RegCloseKey(Hkey key) { return ::RegCloseKey(Native(key)); }

Hwnd Win32Platform::SetCapture(Hwnd hwnd) { return Portable(::SetCapture(Native(hwnd))); }

bool Win32Platform::ReleaseCapture() { return ::ReleaseCapture(); }

Hwnd Win32Platform::SetFocus(Hwnd hwnd) { return Portable(::SetFocus(Native(hwnd))); }

Hdc Win32Platform::BeginPaint(Hwnd hwnd, PaintStruct& paint) {
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(Native(hwnd), &ps);
  paint = {Portable(dc), ps.fErase != FALSE, Portable(ps.rcPaint)};
  return Portable(dc);
}

// EndPaint reads only the context and the painted area back.
bool Win32Platform::EndPaint(Hwnd hwnd, const PaintStruct& paint) {
  PAINTSTRUCT ps{};
  ps.hdc = Native(paint.hdc);
  ps.fErase = paint.fErase;
  ps.rcPaint = Native(paint.rcPaint);
  return ::EndPaint(Native(hwnd), &ps);
}

bool Win32Platform::InvalidateRect(Hwnd hwnd, const Rect* rect, bool erase) {
  RECT area{};
  if (rect) area = Native(*rect);
  return ::InvalidateRect(Native(hwnd), rect ? &area : nullptr, erase);
}

Hdc Win32Platform::GetDC(Hwnd hwnd) { return Portable(::GetDC(Native(hwnd))); }

Hdc Win32Platform::GetWindowDC(Hwnd hwnd) { return Portable(::GetWindowDC(Native(hwnd))); }

int Win32Platform::ReleaseDC(Hwnd hwnd, Hdc dc) { return ::ReleaseDC(Native(hwnd), Native(dc)); }

Hdc Win32Platform::CreateCompatibleDC(Hdc dc) { return Portable(::CreateCompatibleDC(Native(dc))); }

bool Win32Platform::DeleteDC(Hdc dc) { return ::DeleteDC(Native(dc)); }

int Win32Platform::GetDeviceCaps(Hdc dc, int index) { return ::GetDeviceCaps(Native(dc), index); }

ColorRef Win32Platform::GetSysColor(int index) { return ::GetSysColor(index); }

Hbitmap Win32Platform::CreateCompatibleBitmap(Hdc dc, int width, int height) {
  return Portable(::CreateCompatibleBitmap(Native(dc), width, height));
}

Hpen Win32Platform::CreatePen(int style, int width, ColorRef color) {
  return Portable(::CreatePen(style, width, color));
}

Hbrush Win32Platform::CreateSolidBrush(ColorRef color) {
  return Portable(::CreateSolidBrush(color));
}

Hfont Win32Platform::CreateFontA(const Font& font) {
  return Portable(::CreateFontA(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.face.c_str()));
}

Hgdiobj Win32Platform::SelectObject(Hdc dc, Hgdiobj object) {
  return Portable(::SelectObject(Native(dc), Native(object)));
}

bool Win32Platform::DeleteObject(Hgdiobj object) { return ::DeleteObject(Native(object)); }

int Win32Platform::SetBkMode(Hdc dc, int mode) { return ::SetBkMode(Native(dc), mode); }

ColorRef Win32Platform::SetBkColor(Hdc dc, ColorRef color) {
  return ::SetBkColor(Native(dc), color);
}

ColorRef Win32Platform::SetTextColor(Hdc dc, ColorRef color) {
  return ::SetTextColor(Native(dc), color);
}

bool Win32Platform::MoveToEx(Hdc dc, int x, int y) { return ::MoveToEx(Native(dc), x, y, nullptr); }

bool Win32Platform::LineTo(Hdc dc, int x, int y) { return ::LineTo(Native(dc), x, y); }

int Win32Platform::FillRect(Hdc dc, const Rect& rect, Hbrush brush) {
  RECT area = Native(rect);
  return ::FillRect(Native(dc), &area, static_cast<HBRUSH>(Native(brush)));
}

bool Win32Platform::StretchBlt(Hdc dest, int x, int y, int width, int height, Hdc source,
                               int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                               std::uint32_t rop) {
  return ::StretchBlt(Native(dest), x, y, width, height, Native(source), sourceX, sourceY,
                      sourceWidth, sourceHeight, rop);
}

int Win32Platform::SetDIBitsToDevice(Hdc dc, int x, int y, const Pixels& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.width;
  info.bmiHeader.biHeight = -pixels.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return ::SetDIBitsToDevice(Native(dc), x, y, pixels.width, pixels.height, 0, 0, 0, pixels.height,
                             pixels.bits, &info, DIB_RGB_COLORS);
}

int Win32Platform::DrawTextA(Hdc dc, std::string_view text, Rect& rect, std::uint32_t format) {
  RECT area = Native(rect);
  int height = ::DrawTextA(Native(dc), text.data(), static_cast<int>(text.size()), &area, format);
  rect = Portable(area);
  return height;
}

bool Win32Platform::DrawIconEx(Hdc dc, int x, int y, Hicon icon, int width, int height) {
  return ::DrawIconEx(Native(dc), x, y, Native(icon), width, height, 0, nullptr, DI_NORMAL);
}

bool Win32Platform::DrawFrameControl(Hdc dc, Rect& rect, std::uint32_t type, std::uint32_t state) {
  RECT area = Native(rect);
  bool drawn = ::DrawFrameControl(Native(dc), &area, type, state);
  rect = Portable(area);
  return drawn;
}

}  // namespace platform
