#include "forms/trayicon.h"

#include "forms/application.h"

namespace forms {

using namespace platform::win;

namespace {
constexpr std::uint32_t kCallbackMessage = WM_USER + 1;
}

TTrayIcon::TTrayIcon(TComponent* AOwner)
    : TWindowedComponent(AOwner), taskbarCreated_(OS().RegisterWindowMessageA("TaskbarCreated")) {
  // Windows keeps Explorer's broadcast from an elevated process unless its window lets it in.
  OS().ChangeWindowMessageFilterEx(Handle(), taskbarCreated_, MSGFLT_ALLOW);
}

TTrayIcon::~TTrayIcon() { Release(); }

platform::NotifyIconData TTrayIcon::IconData() {
  return {.hWnd = Handle(),
          .uID = 1,
          .uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP,
          .uCallbackMessage = kCallbackMessage,
          .hIcon = Icon,
          .szTip = ToolTip};
}

void TTrayIcon::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  OS().Shell_NotifyIconA(active ? NIM_ADD : NIM_DELETE, IconData());
}

void TTrayIcon::MouseUp(std::intptr_t mouseMessage) {
  if (mouseMessage == WM_LBUTTONUP) {
    if (OnClick && Application->Running()) OnClick(this);
  } else if (mouseMessage == WM_RBUTTONUP && PopupMenu) {
    platform::Platform& os = OS();
    platform::Point cursor;
    os.GetCursorPos(cursor);
    // A pop-up menu of a background program only closes when the user clicks elsewhere if the
    // program is the foreground one.
    os.SetForegroundWindow(Application->Handle());
    Application->ProcessMessages();
    PopupMenu->Popup(cursor.x, cursor.y, WindowHandle());
  }
}

std::intptr_t TTrayIcon::Dispatch(std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
  if (message == kCallbackMessage) {
    MouseUp(lParam);
    return 0;
  }
  if (message == taskbarCreated_ && active_) {
    // A new notification area (Explorer restarted) knows nothing of the icon: add it again.
    OS().Shell_NotifyIconA(NIM_ADD, IconData());
    return 0;
  }
  return Default(message, wParam, lParam);
}

}  // namespace forms
