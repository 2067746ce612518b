/* Stands in for a program that Dusktray starts (CONTROL.EXE, Command.com, winhlp32.exe), copied
 * beside Dusktray.exe under that name, where Windows looks first. It appends what it was asked to
 * <its own name without extension>.log beside itself, one tab-separated record a line:
 *
 *   cmdline  COMMAND-LINE                        every start
 *   wow64    0|1                                 every start: whether Windows runs it under WOW64
 *   help     OWNER COMMAND DATA FILE             each help request, as winhlp32.exe
 *
 * Built as a 32-bit and as a 64-bit program (recorder64.exe): on 64-bit Windows the 64-bit one,
 * placed in the system's own folder, says that what was started is the native program.
 *
 * As winhlp32.exe it is the help window that WinHelpA looks for (class MS_WINHELP): Wine starts
 * "winhlp32.exe -x" and sends it a WM_COPYDATA holding the request; HELP_QUIT ends it.
 */
#include <windows.h>
// First: the Windows headers below build on it.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* The request as Wine's WinHelpA lays it out: the Windows 95 structure. */
typedef struct {
  WORD size;
  WORD command;
  LONG data;
  LONG reserved;
  WORD ofsFilename;
  WORD ofsData;
} WINHELP;

static void record(const char* format, ...) {
  char path[MAX_PATH];
  GetModuleFileNameA(NULL, path, MAX_PATH);
  char* dot = strrchr(path, '.');
  if (dot) *dot = '\0';
  lstrcatA(path, ".log");
  FILE* log = fopen(path, "a");
  if (!log) return;
  va_list args;
  va_start(args, format);
  vfprintf(log, format, args);
  va_end(args);
  fputc('\n', log);
  fclose(log);
}

static LRESULT CALLBACK help_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) {
    const COPYDATASTRUCT* copy = (const COPYDATASTRUCT*)lparam;
    const WINHELP* request = copy->lpData;
    const char* file = request->ofsFilename ? (const char*)request + request->ofsFilename : "";
    record("help\t%08lx\t%u\t%ld\t%s", (unsigned long)wparam, request->command, request->data,
           file);
    if (request->command == HELP_QUIT) PostQuitMessage(0);
    return TRUE;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  (void)previous;
  (void)command_line;
  (void)show;
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  /* One write for the start's two records: a test waiting for them never reads the first alone. */
  record("cmdline\t%s\nwow64\t%d", GetCommandLineA(), wow64 ? 1 : 0);

  char own_name[MAX_PATH];
  GetModuleFileNameA(NULL, own_name, MAX_PATH);
  const char* base = strrchr(own_name, '\\');
  if (lstrcmpiA(base ? base + 1 : own_name, "winhlp32.exe") != 0) return 0;

  WNDCLASSA help = {
      .lpfnWndProc = help_window, .hInstance = instance, .lpszClassName = "MS_WINHELP"};
  RegisterClassA(&help);
  CreateWindowA("MS_WINHELP", "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, instance, NULL);
  /* WinExec returns once this loop waits for input, and WinHelpA then looks for the window. */
  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
