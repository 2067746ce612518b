#include "forms/trayicon.h"

#include <utility>

#include "forms/application.h"
#include "forms/graphics.h"
#include "os/windows_version.h"

namespace forms {

using namespace platform::win;

namespace {

constexpr std::uint32_t kCallbackMessage = WM_USER + 1;
constexpr std::uint32_t kIconId = 1;

// Windows 10 and 11 send NIN_KEYSELECT twice for one press of Enter; the second reaches the icon
// while the first one's click is still under way or straight after it.
constexpr std::uint32_t kOnePress = 500;  // milliseconds after the click has ended

// Version 4's wParam: the point on the screen that the event concerns, x in the low word.
platform::Point PointOf(std::uintptr_t wParam) {
  return {static_cast<std::int16_t>(wParam & 0xFFFF),
          static_cast<std::int16_t>((wParam >> 16) & 0xFFFF)};
}

}  // namespace

TTrayIcon::TTrayIcon(TComponent* AOwner)
    : TWindowedComponent(AOwner),
      taskbarCreated_(os::OS().RegisterWindowMessageA("TaskbarCreated")),
      dataSize_(os::NotifyIconDataSize()),
      askedVersion_(os::NotifyIconVersion(dataSize_)) {
  // Windows keeps Explorer's broadcast from an elevated process unless it lets the message in:
  // from Windows 7 on for the icon's window alone; Vista, which cannot name a window, for the whole
  // process. Earlier Windows filter nothing and have neither function.
  platform::Platform& os = os::OS();
  if (!os.ChangeWindowMessageFilterEx(Handle(), taskbarCreated_, MSGFLT_ALLOW)) {
    os.ChangeWindowMessageFilter(taskbarCreated_, MSGFLT_ADD);
  }
}

TTrayIcon::~TTrayIcon() { Release(); }

// Version 4 shows the tool tip only when asked to.
platform::NotifyIconData TTrayIcon::IconData() {
  return {.cbSize = dataSize_,
          .hWnd = Handle(),
          .uID = kIconId,
          .uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP |
                    (askedVersion_ == NOTIFYICON_VERSION_4 ? NIF_SHOWTIP : 0),
          .uCallbackMessage = kCallbackMessage,
          .hIcon = Icon,
          .szTip = ToolTip};
}

// The version goes with every add: a new notification area knows nothing of the last one's. One
// rebuilt with every icon still in it (the primary display's scaling changed, a remote session
// connected) refuses the add, and the icon keeps the version it had unless the shell takes it
// anew. From version 3 on the shell reports the keyboard too; where it refuses, it reports as in
// version 0. A busy shell answers FALSE once its time-out has passed and may have taken the
// version all the same: asked again, it says which.
void TTrayIcon::Add() {
  platform::Platform& os = os::OS();
  platform::NotifyIconData data = IconData();
  if (os.Shell_NotifyIconA(NIM_ADD, data)) {
    version_ = 0;
  } else if (!os.Shell_NotifyIconA(NIM_MODIFY, data)) {
    return;
  }
  if (askedVersion_ == 0) return;
  data.uVersion = askedVersion_;
  if (os.Shell_NotifyIconA(NIM_SETVERSION, data) || os.Shell_NotifyIconA(NIM_SETVERSION, data)) {
    version_ = askedVersion_;
  }
}

// The notification area shows the small icon at the scale of the taskbar's monitor, the primary
// one, where the icon's hidden window lies too: Windows draws that window at the same scale.
// Where Windows gives a window no DPI of its own, the icon takes the system's size, as it was
// before Windows had monitors of several scales.
bool TTrayIcon::LoadIconFrame() {
  if (!MainIcon) return false;
  const std::uint32_t dpi = os::OS().GetDpiForWindow(Handle());
  const int size = IconSize(TIconSize::Small, dpi ? std::optional<int>(dpi) : std::nullopt);
  if (Icon != platform::Hicon{} && size == iconSize_) return false;
  Icon = LoadMainIcon(TIconSize::Small, size);
  iconSize_ = size;
  return true;
}

void TTrayIcon::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active) {
    LoadIconFrame();
    Add();
  } else {
    os::OS().Shell_NotifyIconA(NIM_DELETE, IconData());
  }
}

void TTrayIcon::Click() {
  if (OnClick && Application->Running()) OnClick(this);
}

void TTrayIcon::KeySelect() {
  platform::Platform& os = os::OS();
  if (keySelectDone_ && os.GetTickCount() - *keySelectDone_ < kOnePress) return;
  Click();
  keySelectDone_ = os.GetTickCount();
}

platform::Point TTrayIcon::Cursor() {
  platform::Point cursor;
  os::OS().GetCursorPos(cursor);
  return cursor;
}

void TTrayIcon::ShowMenu(platform::Point at) {
  if (!PopupMenu) return;
  platform::Platform& os = os::OS();
  // A pop-up menu of a background program only closes when the user clicks elsewhere if the
  // program is the foreground one.
  os.SetForegroundWindow(Application->Handle());
  Application->ProcessMessages();
  const bool chosen = PopupMenu->Popup(at.x, at.y, WindowHandle());
  // Esc gives the keyboard back to the notification area, where a keyboard user came from; a
  // click elsewhere leaves the focus where it went.
  if (!chosen && active_ && version_ != 0 && (os.GetKeyState(VK_ESCAPE) & 0x8000)) {
    os.Shell_NotifyIconA(NIM_SETFOCUS, IconData());
  }
}

// In version 4 the event is the low word of lParam, its high word the icon's id, and wParam holds
// the point the event concerns; before, lParam is the event alone and the shell gives no point. So
// each notification says in which version it comes, also from a shell that took version 4 without
// saying so, and an event that only version 3 and later send tells version 3 from 0. The mouse
// works alike in every version: each left button release is a click (NIN_SELECT, which follows it
// from version 3 on, is not a second one), and the menu opens at the cursor, on the right button's
// release in version 0 and on the WM_CONTEXTMENU that follows it from version 3 on, which
// Shift+F10 and the Applications key send alone, with the icon's point in version 4. A shell in
// version 3 that the icon takes for version 0 (both answers to the version timed out) shows it
// only with that WM_CONTEXTMENU, after the release has opened the menu: it comes before any other
// notification, while the menu is open or after it, and opens none of its own.
void TTrayIcon::Notify(std::uintptr_t wParam, std::intptr_t lParam) {
  const auto event = static_cast<std::uint32_t>(lParam & 0xFFFF);
  if (((lParam >> 16) & 0xFFFF) == kIconId) {
    version_ = NOTIFYICON_VERSION_4;
  } else if (version_ == 0 &&
             (event == NIN_SELECT || event == NIN_KEYSELECT || event == WM_CONTEXTMENU)) {
    version_ = NOTIFYICON_VERSION;
  }
  const bool menuShown = std::exchange(menuOnRelease_, false);
  switch (event) {
    case WM_LBUTTONUP:
      Click();
      break;
    case WM_RBUTTONUP:
      if (version_ != 0) break;
      menuOnRelease_ = true;
      ShowMenu(Cursor());
      break;
    case WM_CONTEXTMENU:
      if (!menuShown) ShowMenu(version_ >= NOTIFYICON_VERSION_4 ? PointOf(wParam) : Cursor());
      break;
    case NIN_KEYSELECT:
      KeySelect();
      break;
  }
}

std::intptr_t TTrayIcon::Dispatch(std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
  if (message == kCallbackMessage) {
    Notify(wParam, lParam);
    return 0;
  }
  if (message == taskbarCreated_ && active_) {
    // Explorer restarted, or rebuilt its notification area, after a change of scale among others:
    // the icon is put there again, in the frame for the scale it has now.
    LoadIconFrame();
    Add();
    return 0;
  }
  // Whichever of them Windows sends after the primary monitor's scale changed.
  if ((message == WM_DPICHANGED || message == WM_SETTINGCHANGE) && active_) {
    if (LoadIconFrame()) os::OS().Shell_NotifyIconA(NIM_MODIFY, IconData());
    if (message == WM_DPICHANGED) return 0;
  }
  return Default(message, wParam, lParam);
}

}  // namespace forms
