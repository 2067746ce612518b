/* The end-to-end tests' eyes and hands inside the Wine session: each sub-command either prints
 * what another process can see of the session, one record a line with tab-separated fields, or
 * plays the part of another program. Long-running parts print "ready" once they are in place.
 *
 *   desktop                      keeps the session's desktop up: waits until the taskbar exists,
 *                                prints "ready", then idles; Wine's desktop and its system
 *                                processes inherit this probe's debug channels and log files
 *   windows                      every top-level window: hwnd pid exe visible enabled
 *                                window-rect client-rect class title (rects
 *                                left,top,right,bottom, screen)
 *   children HWND                the child windows of a window (hex handle, as `windows` prints
 *                                it), at every depth: hwnd parent visible window-rect
 *                                client-rect class text
 *   dpi                          the screen's pixels per inch (LOGPIXELSY)
 *   monitors                     the desk as programs see it: one "desk" line with SM_CMONITORS
 *                                and the virtual screen (left,top,right,bottom), then one
 *                                "monitor" line per monitor: its rect and 1 for the primary
 *   text-height FACE HEIGHT      the height DrawText's DT_CALCRECT gives "0" on the screen in
 *                                the font FACE of LOGFONT height HEIGHT
 *   show-text FACE HEIGHT HEX [WEIGHT TEXT GROUND]
 *                                a borderless window at the screen's corner, in the button face
 *                                colour, with the text (its ANSI bytes in hex) drawn at 4, 4 in
 *                                that font and the window text colour, as a label draws it but
 *                                never clipped; or in that weight (400, 700) and text colour on
 *                                that ground (RRGGBB each); prints "ready" once it is painted,
 *                                then idles
 *   tray                         the notification area: one "tray" line with its window, then
 *                                one "icon" line per icon: tip left,top,right,bottom (screen)
 *   close CLASS [TITLE]          sends WM_CLOSE to the window found by class ("-" for any)
 *   press CLASS VK               posts the key VK (hex) going down and up to the window found by
 *                                class: its thread's pop-up menu takes it, when X keys do not
 *                                reach the menu
 *   post HWND MSG WPARAM LPARAM  posts a message (every number hex) to a window, as the shell
 *                                posts a notification icon's callback to the icon's window
 *   dpi-changed HWND DPI L T R B what Windows sends a per-monitor aware window that came to a
 *                                monitor of another scale: WM_DPICHANGED with the DPI (decimal)
 *                                and the suggested rectangle (screen, decimal), which it writes
 *                                into the window's process; prints "sent" once it is handled
 *   dpi-scaled-size HWND DPI CX CY  what Windows 10 1703 and later send first: WM_GETDPISCALEDSIZE
 *                                with the DPI and the size Windows would give the window there
 *                                (decimal), written into the window's process; prints "answered"
 *                                (TRUE) or "left" (FALSE) and the size read back from there
 *   type VK                      the key VK (hex) pressed and let go through the system's input
 *                                (SendInput), as a keyboard does: it goes to the foreground
 *                                thread, whose key state follows it
 *   query-end EXE                what Windows does when another program refuses the session
 *                                end: WM_QUERYENDSESSION, then WM_ENDSESSION(FALSE), to every
 *                                top-level window of the process running EXE; prints answers
 *   close-app EXE                what Restart Manager sends to close a program whose files an
 *                                installer replaces: WM_QUERYENDSESSION, then WM_ENDSESSION(TRUE),
 *                                both with ENDSESSION_CLOSEAPP, to every top-level window of the
 *                                process running EXE; prints answers
 *   logoff                       ExitWindowsEx(EWX_LOGOFF, 0)
 *   tray-reset EXE               the notification area created anew, as a program sees it:
 *                                every icon of EXE's windows goes, then "TaskbarCreated" is
 *                                broadcast; prints "deleted" per icon, then "broadcast".
 *                                (Restarting Wine's desktop would destroy every window of the
 *                                session, which a restarted taskbar does not.)
 *   taskbar-created              "TaskbarCreated" broadcast with every icon still in place, as
 *                                Explorer does when it rebuilds the notification area (the
 *                                primary display's scaling changed, a remote session connected);
 *                                prints "broadcast"
 *   peek EXE RVA                 the 32-bit word at RVA (hex) in the image of the process running
 *                                EXE, as it is there now, in hex
 *   deny-write ROOT\PATH         leaves only read access on the key (HKCU or HKLM)
 *   hold-hotkey                  registers Alt+3 and prints "hotkey" each time it fires
 *   refuse-end                   a window that answers FALSE to WM_QUERYENDSESSION
 *   raise-taskbar                the taskbar in front of every window, a full-screen topmost
 *                                one too, as the Windows key brings it
 *   syscolors INDEX RRGGBB ...   sets system colours (SetSysColors, COLOR_* index in decimal),
 *                                which sends WM_SYSCOLORCHANGE to every top-level window, as a
 *                                new theme does; prints "set"
 *   setting-change SPI           sends WM_SETTINGCHANGE with the SPI_ value (hex) to every
 *                                top-level window, as a changed setting does; prints "sent"
 */
#include <windows.h>
// First: the Windows headers below build on it.
#include <commctrl.h>
#include <sddl.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tlhelp32.h>

static void print_line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  /* The harness reads the output file while the probe is still running. */
  fflush(stdout);
}

static BOOL exe_of(DWORD pid, char* exe, size_t size) {
  BOOL found = FALSE;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry = {.dwSize = sizeof entry};
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == pid) {
      lstrcpynA(exe, entry.szExeFile, (int)size);
      found = TRUE;
    }
  }
  CloseHandle(snapshot);
  if (!found) lstrcpynA(exe, "?", (int)size);
  return found;
}

static BOOL CALLBACK print_window(HWND window, LPARAM unused) {
  (void)unused;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char exe[MAX_PATH], cls[256], title[256];
  exe_of(pid, exe, sizeof exe);
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, title, sizeof title);
  for (char* at = title; *at; ++at)
    if (*at == '\t' || *at == '\n' || *at == '\r') *at = ' '; /* keep one record a line */
  RECT r, c;
  GetWindowRect(window, &r);
  GetClientRect(window, &c);
  MapWindowPoints(window, NULL, (POINT*)&c, 2);
  print_line("%p\t%lu\t%s\t%d\t%d\t%ld,%ld,%ld,%ld\t%ld,%ld,%ld,%ld\t%s\t%s\n", (void*)window, pid,
             exe, IsWindowVisible(window) ? 1 : 0, IsWindowEnabled(window) ? 1 : 0, r.left, r.top,
             r.right, r.bottom, c.left, c.top, c.right, c.bottom, cls, title);
  return TRUE;
}

static BOOL CALLBACK print_child(HWND window, LPARAM unused) {
  (void)unused;
  char cls[256], text[512];
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  for (char* at = text; *at; ++at)
    if (*at == '\t' || *at == '\n' || *at == '\r') *at = ' ';
  RECT r, c;
  GetWindowRect(window, &r);
  GetClientRect(window, &c);
  MapWindowPoints(window, NULL, (POINT*)&c, 2);
  print_line("%p\t%p\t%d\t%ld,%ld,%ld,%ld\t%ld,%ld,%ld,%ld\t%s\t%s\n", (void*)window,
             (void*)GetParent(window), IsWindowVisible(window) ? 1 : 0, r.left, r.top, r.right,
             r.bottom, c.left, c.top, c.right, c.bottom, cls, text);
  return TRUE;
}

/* The tray keeps one tool tip per icon, owned by the tray window, whose tool covers the icon. Its
 * tools are read through memory in the tray's process, as messages carry no pointers across. A
 * tray of 64-bit Windows reads them in its own layout, 64-bit handles and pointers. */
struct tray_walk {
  HWND tray;
  HANDLE process;
  BOOL native64; /* the tray is a 64-bit process; this probe runs under WOW64 */
  BYTE* remote_info;
  WCHAR* remote_text;
};

typedef struct {
  UINT cbSize, uFlags;
  UINT64 hwnd, uId;
  RECT rect;
  UINT64 hinst, lpszText, lParam, lpReserved;
} TOOLINFO64;

/* The tool at `index` in the tip's list: its window and rect, and its text into `text`. */
static BOOL enum_tool(struct tray_walk* walk, HWND tip, LRESULT index, HWND* window, RECT* rect,
                      WCHAR* text, size_t text_size) {
  TTTOOLINFOW info = {.cbSize = sizeof info, .lpszText = walk->remote_text};
  TOOLINFO64 info64 = {.cbSize = sizeof info64, .lpszText = (UINT_PTR)walk->remote_text};
  void* local = walk->native64 ? (void*)&info64 : (void*)&info;
  SIZE_T size = walk->native64 ? sizeof info64 : sizeof info;
  memset(text, 0, text_size);
  WriteProcessMemory(walk->process, walk->remote_info, local, size, NULL);
  WriteProcessMemory(walk->process, walk->remote_text, text, text_size, NULL);
  if (!SendMessageW(tip, TTM_ENUMTOOLSW, (WPARAM)index, (LPARAM)walk->remote_info)) return FALSE;
  ReadProcessMemory(walk->process, walk->remote_info, local, size, NULL);
  ReadProcessMemory(walk->process, walk->remote_text, text, text_size - sizeof(WCHAR), NULL);
  *window = walk->native64 ? (HWND)(UINT_PTR)info64.hwnd : info.hwnd;
  *rect = walk->native64 ? info64.rect : info.rect;
  return TRUE;
}

static BOOL CALLBACK print_icons_of(HWND tip, LPARAM param) {
  struct tray_walk* walk = (struct tray_walk*)param;
  char cls[64];
  GetClassNameA(tip, cls, sizeof cls);
  if (strcmp(cls, TOOLTIPS_CLASSA) != 0 || GetWindow(tip, GW_OWNER) != walk->tray) return TRUE;
  LRESULT count = SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[256];
    HWND window;
    RECT rect;
    if (!enum_tool(walk, tip, i, &window, &rect, text, sizeof text)) continue;
    if (IsRectEmpty(&rect)) continue; /* an icon that is not displayed */
    MapWindowPoints(window, NULL, (POINT*)&rect, 2);
    char tip_text[512];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, tip_text, sizeof tip_text, NULL, NULL);
    print_line("icon\t%s\t%ld,%ld,%ld,%ld\n", tip_text, rect.left, rect.top, rect.right,
               rect.bottom);
  }
  return TRUE;
}

static int tray(void) {
  HWND window = FindWindowA("Shell_TrayWnd", NULL);
  if (!window) {
    print_line("no tray\n");
    return 1;
  }
  RECT r;
  GetWindowRect(window, &r);
  print_line("tray\t%p\t%d\t%ld,%ld,%ld,%ld\n", (void*)window, IsWindowVisible(window) ? 1 : 0,
             r.left, r.top, r.right, r.bottom);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  struct tray_walk walk = {.tray = window};
  walk.process = OpenProcess(
      PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
      pid);
  if (!walk.process) return 1;
  BOOL probe_wow64 = FALSE, tray_wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &probe_wow64);
  IsWow64Process(walk.process, &tray_wow64);
  walk.native64 = probe_wow64 && !tray_wow64;
  BYTE* remote = VirtualAllocEx(walk.process, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
  walk.remote_info = remote;
  walk.remote_text = (WCHAR*)(remote + 1024);
  EnumWindows(print_icons_of, (LPARAM)&walk);
  VirtualFreeEx(walk.process, remote, 0, MEM_RELEASE);
  CloseHandle(walk.process);
  return 0;
}

static int dpi(void) {
  HDC screen = GetDC(NULL);
  print_line("%d\n", GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(NULL, screen);
  return 0;
}

static BOOL CALLBACK print_monitor(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM unused) {
  (void)dc, (void)rect, (void)unused;
  MONITORINFO info = {.cbSize = sizeof info};
  GetMonitorInfoA(monitor, &info);
  const RECT* r = &info.rcMonitor;
  print_line("monitor\t%ld,%ld,%ld,%ld\t%d\n", r->left, r->top, r->right, r->bottom,
             info.dwFlags & MONITORINFOF_PRIMARY ? 1 : 0);
  return TRUE;
}

static int monitors(void) {
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  print_line("desk\t%d\t%d,%d,%d,%d\n", GetSystemMetrics(SM_CMONITORS), left, top,
             left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
             top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
  return EnumDisplayMonitors(NULL, NULL, print_monitor, 0) ? 0 : 1;
}

static int text_height(const char* face, int height) {
  HDC screen = GetDC(NULL);
  HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face);
  HGDIOBJ old = SelectObject(screen, font);
  RECT r = {0, 0, 0, 0};
  DrawTextA(screen, "0", 1, &r, DT_CALCRECT);
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(NULL, screen);
  print_line("%ld\n", r.bottom - r.top);
  return 0;
}

static HFONT shown_font;
static char shown_text[256];
static COLORREF shown_colour, shown_ground;

static LRESULT CALLBACK text_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  if (message != WM_PAINT) return DefWindowProcA(window, message, wparam, lparam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT all;
  GetClientRect(window, &all);
  HBRUSH ground = CreateSolidBrush(shown_ground);
  FillRect(dc, &all, ground);
  DeleteObject(ground);
  HGDIOBJ old = SelectObject(dc, shown_font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, shown_colour);
  RECT at = {4, 4, 4, 4};
  DrawTextA(dc, shown_text, -1, &at, DT_NOCLIP | DT_EXPANDTABS);
  SelectObject(dc, old);
  EndPaint(window, &paint);
  static BOOL painted = FALSE;
  if (!painted) print_line("ready\n");
  painted = TRUE;
  return 0;
}

static COLORREF colour_of(const char* rrggbb) {
  unsigned long rgb = strtoul(rrggbb, NULL, 16);
  return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

/* style: NULL for the label's own look, else WEIGHT TEXT GROUND. */
static int show_text(const char* face, int height, const char* hex, char** style) {
  size_t length = 0;
  for (; hex[2 * length] && hex[2 * length + 1] && length + 1 < sizeof shown_text; ++length) {
    char byte[3] = {hex[2 * length], hex[2 * length + 1], 0};
    shown_text[length] = (char)strtoul(byte, NULL, 16);
  }
  shown_text[length] = 0;
  shown_colour = style ? colour_of(style[1]) : GetSysColor(COLOR_WINDOWTEXT);
  shown_ground = style ? colour_of(style[2]) : GetSysColor(COLOR_BTNFACE);
  shown_font = CreateFontA(height, 0, 0, 0, style ? atoi(style[0]) : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
  WNDCLASSA wc = {.lpfnWndProc = text_proc, .lpszClassName = "ProbeText"};
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ProbeText", "Probe text",
                                WS_POPUP, 0, 0, 640, 4 * -height, NULL, NULL, NULL, NULL);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

static int close_window(const char* cls, const char* title) {
  HWND window = FindWindowA(strcmp(cls, "-") == 0 ? NULL : cls, title);
  if (!window) {
    print_line("no window\n");
    return 2;
  }
  DWORD_PTR result = 0;
  BOOL answered = SendMessageTimeoutA(window, WM_CLOSE, 0, 0, SMTO_NORMAL, 20000, &result) != 0;
  print_line("%s\n", answered ? "closed" : "no answer");
  return answered ? 0 : 1;
}

static int press_key(const char* cls, const char* vk) {
  HWND window = FindWindowA(cls, NULL);
  if (!window) {
    print_line("no window\n");
    return 2;
  }
  WPARAM key = (WPARAM)strtoul(vk, NULL, 16);
  BOOL posted = PostMessageA(window, WM_KEYDOWN, key, 1) &&
                PostMessageA(window, WM_KEYUP, key, (LPARAM)0xC0000001u);
  print_line("%s\n", posted ? "pressed" : "not posted");
  return posted ? 0 : 1;
}

static int post_message(char** args) {
  HWND window = (HWND)(ULONG_PTR)strtoull(args[0], NULL, 16);
  BOOL posted =
      PostMessageA(window, (UINT)strtoul(args[1], NULL, 16), (WPARAM)strtoul(args[2], NULL, 16),
                   (LPARAM)strtoul(args[3], NULL, 16));
  print_line("%s\n", posted ? "posted" : "not posted");
  return posted ? 0 : 1;
}

/* A message whose lParam points at a structure, which SendMessage passes to another process
 * unchanged (as for WM_DPICHANGED and WM_GETDPISCALEDSIZE): the structure is written into the
 * receiver's memory first, and read back from there once the message is handled. */
static BOOL send_remote(HWND window, UINT message, WPARAM wparam, void* data, SIZE_T size,
                        LRESULT* result) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return FALSE;
  void* remote = VirtualAllocEx(process, NULL, size, MEM_COMMIT, PAGE_READWRITE);
  BOOL sent = remote && WriteProcessMemory(process, remote, data, size, NULL);
  if (sent) *result = SendMessageA(window, message, wparam, (LPARAM)remote);
  sent = sent && ReadProcessMemory(process, remote, data, size, NULL);
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return sent;
}

static int dpi_changed(char** args) {
  HWND window = (HWND)(ULONG_PTR)strtoull(args[0], NULL, 16);
  WORD dpi = (WORD)atoi(args[1]);
  RECT suggested = {atoi(args[2]), atoi(args[3]), atoi(args[4]), atoi(args[5])};
  LRESULT result = 0;
  BOOL sent = send_remote(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), &suggested, sizeof suggested,
                          &result);
  print_line("%s\n", sent ? "sent" : "not sent");
  return sent ? 0 : 1;
}

static int dpi_scaled_size(char** args) {
  HWND window = (HWND)(ULONG_PTR)strtoull(args[0], NULL, 16);
  SIZE size = {atoi(args[2]), atoi(args[3])};
  LRESULT answered = 0;
  if (!send_remote(window, WM_GETDPISCALEDSIZE, (WPARAM)atoi(args[1]), &size, sizeof size,
                   &answered)) {
    print_line("not sent\n");
    return 1;
  }
  print_line("%s\t%ld\t%ld\n", answered ? "answered" : "left", size.cx, size.cy);
  return 0;
}

static int type_key(const char* vk) {
  INPUT keys[2] = {{.type = INPUT_KEYBOARD}, {.type = INPUT_KEYBOARD}};
  keys[0].ki.wVk = keys[1].ki.wVk = (WORD)strtoul(vk, NULL, 16);
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  UINT sent = SendInput(2, keys, sizeof keys[0]);
  print_line("%s\n", sent == 2 ? "typed" : "not typed");
  return sent == 2 ? 0 : 1;
}

struct query_walk {
  const char* exe;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

static BOOL CALLBACK query_window(HWND window, LPARAM param) {
  const struct query_walk* walk = (const struct query_walk*)param;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char exe[MAX_PATH];
  if (!exe_of(pid, exe, sizeof exe) || lstrcmpiA(exe, walk->exe) != 0) return TRUE;
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, walk->message, walk->wparam, walk->lparam, SMTO_NORMAL, 20000,
                      &result);
  print_line("%s\t%p\t%lu\n", walk->message == WM_QUERYENDSESSION ? "query" : "end", (void*)window,
             (unsigned long)result);
  return TRUE;
}

static int query_end(const char* exe, BOOL ending, LPARAM reason) {
  struct query_walk walk = {exe, WM_QUERYENDSESSION, 0, reason};
  EnumWindows(query_window, (LPARAM)&walk);
  walk.message = WM_ENDSESSION;
  walk.wparam = ending;
  EnumWindows(query_window, (LPARAM)&walk);
  return 0;
}

static int logoff(void) {
  BOOL ok = ExitWindowsEx(EWX_LOGOFF, 0);
  print_line("ExitWindowsEx %d %lu\n", ok ? 1 : 0, ok ? 0 : GetLastError());
  return ok ? 0 : 1;
}

static BOOL CALLBACK delete_icons_of(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char exe[MAX_PATH];
  if (!exe_of(pid, exe, sizeof exe) || lstrcmpiA(exe, (const char*)param) != 0) return TRUE;
  /* Icon ids are the program's own choice; the tray answers FALSE for pairs it does not hold. */
  for (UINT id = 0; id < 256; ++id) {
    NOTIFYICONDATAA nid = {.cbSize = sizeof nid, .hWnd = window, .uID = id};
    if (Shell_NotifyIconA(NIM_DELETE, &nid)) print_line("deleted\t%p\t%u\n", (void*)window, id);
  }
  return TRUE;
}

static int taskbar_created(void) {
  UINT message = RegisterWindowMessageA("TaskbarCreated");
  if (!PostMessageA(HWND_BROADCAST, message, 0, 0)) return 1;
  print_line("broadcast\n");
  return 0;
}

static int tray_reset(const char* exe) {
  EnumWindows(delete_icons_of, (LPARAM)exe);
  return taskbar_created();
}

static int peek(const char* exe, const char* rva) {
  DWORD pid = 0;
  HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry = {.dwSize = sizeof entry};
  for (BOOL more = Process32First(processes, &entry); more && !pid;
       more = Process32Next(processes, &entry)) {
    if (lstrcmpiA(entry.szExeFile, exe) == 0) pid = entry.th32ProcessID;
  }
  CloseHandle(processes);
  if (!pid) return 1;
  /* The first module is the image itself, wherever it was loaded. */
  HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
  MODULEENTRY32 image = {.dwSize = sizeof image};
  BOOL found = Module32First(modules, &image);
  CloseHandle(modules);
  HANDLE process = OpenProcess(PROCESS_VM_READ, FALSE, pid);
  DWORD word = 0;
  SIZE_T read = 0;
  BOOL done = found && process &&
              ReadProcessMemory(process, image.modBaseAddr + strtoul(rva, NULL, 16), &word,
                                sizeof word, &read) &&
              read == sizeof word;
  if (process) CloseHandle(process);
  if (!done) return 1;
  print_line("%08lx\n", (unsigned long)word);
  return 0;
}

static int deny_write(const char* path) {
  HKEY root;
  if (strncmp(path, "HKCU\\", 5) == 0)
    root = HKEY_CURRENT_USER;
  else if (strncmp(path, "HKLM\\", 5) == 0)
    root = HKEY_LOCAL_MACHINE;
  else
    return 2;
  HKEY key;
  LONG rc = RegCreateKeyExA(root, path + 5, 0, NULL, 0, WRITE_DAC, NULL, &key, NULL);
  if (rc != ERROR_SUCCESS) {
    print_line("open %ld\n", rc);
    return 1;
  }
  PSECURITY_DESCRIPTOR sd = NULL;
  ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;KR;;;WD)", SDDL_REVISION_1, &sd,
                                                       NULL);
  rc = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd);
  LocalFree(sd);
  RegCloseKey(key);
  print_line("RegSetKeySecurity %ld\n", rc);
  return rc == ERROR_SUCCESS ? 0 : 1;
}

static int hold_hotkey(void) {
  if (!RegisterHotKey(NULL, 1, MOD_ALT, '3')) {
    print_line("taken %lu\n", GetLastError());
    return 1;
  }
  print_line("ready\n");
  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0) > 0)
    if (msg.message == WM_HOTKEY) print_line("hotkey\n");
  return 0;
}

static int desktop(void) {
  /* Asking for the desktop window makes Wine start its desktop process. Having no window of
   * its own, the probe stays out of session ends, which end every process with a window. */
  GetDesktopWindow();
  for (int waited = 0; !FindWindowA("Shell_TrayWnd", NULL); waited += 10) {
    if (waited > 60000) return 1;
    Sleep(10);
  }
  print_line("ready\n");
  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

static LRESULT CALLBACK refuse_proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_QUERYENDSESSION:
      print_line("query\n");
      return FALSE;
    case WM_ENDSESSION:
      print_line("end %d\n", wp ? 1 : 0);
      return 0;
  }
  return DefWindowProcA(window, msg, wp, lp);
}

static int refuse_end(void) {
  WNDCLASSA wc = {.lpfnWndProc = refuse_proc, .lpszClassName = "ProbeRefuseEnd"};
  RegisterClassA(&wc);
  CreateWindowA("ProbeRefuseEnd", "Refuse end", WS_OVERLAPPED, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
  print_line("ready\n");
  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

static int raise_taskbar(void) {
  HWND taskbar = FindWindowA("Shell_TrayWnd", NULL);
  BOOL raised = taskbar && SetWindowPos(taskbar, HWND_TOPMOST, 0, 0, 0, 0,
                                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  print_line("%s\n", raised ? "raised" : "no taskbar");
  return raised ? 0 : 1;
}

static int syscolors(int count, char** pairs) {
  int indexes[32];
  COLORREF colours[32];
  int n = 0;
  for (int i = 0; i + 1 < count && n < 32; i += 2, ++n) {
    unsigned long rgb = strtoul(pairs[i + 1], NULL, 16);
    indexes[n] = atoi(pairs[i]);
    colours[n] = RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  }
  BOOL set = SetSysColors(n, indexes, colours);
  print_line("%s\n", set ? "set" : "refused");
  return set ? 0 : 1;
}

static int setting_change(const char* spi) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, strtoul(spi, NULL, 16), 0, SMTO_NORMAL,
                      20000, &result);
  print_line("sent\n");
  return 0;
}

int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "";
  if (strcmp(command, "desktop") == 0) return desktop();
  if (strcmp(command, "windows") == 0) return EnumWindows(print_window, 0) ? 0 : 1;
  if (strcmp(command, "tray") == 0) return tray();
  if (strcmp(command, "children") == 0 && argc > 2)
    return EnumChildWindows((HWND)(ULONG_PTR)strtoull(argv[2], NULL, 16), print_child, 0) ? 0 : 1;
  if (strcmp(command, "dpi") == 0) return dpi();
  if (strcmp(command, "monitors") == 0) return monitors();
  if (strcmp(command, "text-height") == 0 && argc > 3) return text_height(argv[2], atoi(argv[3]));
  if (strcmp(command, "show-text") == 0 && argc > 4)
    return show_text(argv[2], atoi(argv[3]), argv[4], argc > 7 ? argv + 5 : NULL);
  if (strcmp(command, "close") == 0 && argc > 2)
    return close_window(argv[2], argc > 3 ? argv[3] : NULL);
  if (strcmp(command, "press") == 0 && argc > 3) return press_key(argv[2], argv[3]);
  if (strcmp(command, "post") == 0 && argc > 5) return post_message(argv + 2);
  if (strcmp(command, "dpi-changed") == 0 && argc > 7) return dpi_changed(argv + 2);
  if (strcmp(command, "dpi-scaled-size") == 0 && argc > 5) return dpi_scaled_size(argv + 2);
  if (strcmp(command, "type") == 0 && argc > 2) return type_key(argv[2]);
  if (strcmp(command, "query-end") == 0 && argc > 2) return query_end(argv[2], FALSE, 0);
  if (strcmp(command, "close-app") == 0 && argc > 2)
    return query_end(argv[2], TRUE, ENDSESSION_CLOSEAPP);
  if (strcmp(command, "logoff") == 0) return logoff();
  if (strcmp(command, "tray-reset") == 0 && argc > 2) return tray_reset(argv[2]);
  if (strcmp(command, "taskbar-created") == 0) return taskbar_created();
  if (strcmp(command, "peek") == 0 && argc > 3) return peek(argv[2], argv[3]);
  if (strcmp(command, "deny-write") == 0 && argc > 2) return deny_write(argv[2]);
  if (strcmp(command, "hold-hotkey") == 0) return hold_hotkey();
  if (strcmp(command, "refuse-end") == 0) return refuse_end();
  if (strcmp(command, "raise-taskbar") == 0) return raise_taskbar();
  if (strcmp(command, "syscolors") == 0 && argc > 3) return syscolors(argc - 2, argv + 2);
  if (strcmp(command, "setting-change") == 0 && argc > 2) return setting_change(argv[2]);
  fprintf(stderr,
          "usage: probe desktop|windows|children|dpi|text-height|tray|close|press|post|dpi-changed|"
          "dpi-scaled-size|type|"
          "query-end|close-app|logoff|tray-reset|taskbar-created|peek|deny-write|hold-hotkey|"
          "refuse-end|"
          "raise-taskbar|syscolors|setting-change\n");
  return 2;
}
