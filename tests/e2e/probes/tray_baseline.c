/* The least a notification-area program can be: a hidden window, one icon and a message loop.
 * It proves the end-to-end harness without the real program and is the start-up benchmark's
 * baseline. A right click opens a small menu with a sub-menu, so that reading menus from the
 * trace can be checked too; its "Exit" ends the program like a close request does. */
#include <windows.h>
// First: the Windows headers below build on it.
#include <shellapi.h>

enum { kCallback = WM_APP + 1, kIconId = 1, kExit = 100, kItem, kChecked, kSubChecked, kSubPlain };

/* A plain magenta square with a black frame: easy to tell from the taskbar in a screenshot. */
static HICON make_icon(void) {
  enum { kSize = 16 };
  BITMAPINFO bi = {0};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = kSize;
  bi.bmiHeader.biHeight = -kSize;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = NULL;
  HDC screen = GetDC(NULL);
  HBITMAP color = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
  ReleaseDC(NULL, screen);
  DWORD* px = bits;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      BOOL frame = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
      px[y * kSize + x] = frame ? 0xFF000000 : 0xFFFF00FF;
    }
  BYTE mask_bits[kSize * kSize / 8] = {0};
  HBITMAP mask = CreateBitmap(kSize, kSize, 1, 1, mask_bits);
  ICONINFO ii = {TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

static NOTIFYICONDATAA icon_data(HWND window) {
  NOTIFYICONDATAA nid = {0};
  nid.cbSize = sizeof nid;
  nid.hWnd = window;
  nid.uID = kIconId;
  return nid;
}

static void show_menu(HWND window) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, kItem, "Baseline item");
  AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
  AppendMenuA(menu, MF_STRING | MF_CHECKED, kChecked, "Checked item");
  HMENU options = CreatePopupMenu();
  AppendMenuA(options, MF_STRING | MF_CHECKED, kSubChecked, "Sub checked");
  AppendMenuA(options, MF_STRING, kSubPlain, "Sub plain");
  AppendMenuA(menu, MF_POPUP, (UINT_PTR)options, "Options");
  AppendMenuA(menu, MF_STRING, kExit, "Exit");
  POINT at;
  GetCursorPos(&at);
  /* Without the foreground the menu would not close when the user clicks elsewhere. */
  SetForegroundWindow(window);
  int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window, NULL);
  DestroyMenu(menu);
  if (chosen == kExit) DestroyWindow(window);
}

static LRESULT CALLBACK window_proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kCallback:
      if (lp == WM_RBUTTONUP) show_menu(window);
      return 0;
    case WM_ENDSESSION:
      if (wp) {
        NOTIFYICONDATAA nid = icon_data(window);
        Shell_NotifyIconA(NIM_DELETE, &nid);
        ExitProcess(0);
      }
      return 0;
    case WM_DESTROY: {
      NOTIFYICONDATAA nid = icon_data(window);
      Shell_NotifyIconA(NIM_DELETE, &nid);
      PostQuitMessage(0);
      return 0;
    }
  }
  return DefWindowProcA(window, msg, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmd, int show) {
  (void)prev;
  (void)cmd;
  (void)show;
  WNDCLASSA wc = {0};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.lpszClassName = "TrayBaseline";
  RegisterClassA(&wc);
  HWND window = CreateWindowA("TrayBaseline", "Tray baseline", WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                              instance, NULL);

  NOTIFYICONDATAA nid = icon_data(window);
  nid.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  nid.uCallbackMessage = kCallback;
  nid.hIcon = make_icon();
  lstrcpynA(nid.szTip, "Tray baseline", sizeof nid.szTip);
  Shell_NotifyIconA(NIM_ADD, &nid);

  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return (int)msg.wParam;
}
