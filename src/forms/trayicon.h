// The notification-area icon: a picture and a tool tip in the taskbar, and the mouse and keyboard
// events the shell reports for it.
#pragma once

#include <optional>
#include <string>

#include "forms/menu.h"
#include "forms/window.h"

namespace forms {

class TTrayIcon : public TWindowedComponent {
 public:
  explicit TTrayIcon(TComponent* AOwner);
  ~TTrayIcon() override;

  platform::Hicon Icon{};
  // Icon is the program's main icon, in the frame for the small icon size at the notification
  // area's scale, loaded when the icon is shown and again whenever that scale changes.
  bool MainIcon = false;
  std::string ToolTip;
  TNotifyEvent OnClick;
  TPopupMenu* PopupMenu = nullptr;

  void SetActive(bool active);

 protected:
  std::intptr_t Dispatch(std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;
  void Release() override { SetActive(false); }

 private:
  platform::NotifyIconData IconData();
  // Whether the main icon was loaded in another frame.
  bool LoadIconFrame();
  void Add();
  void Notify(std::uintptr_t wParam, std::intptr_t lParam);
  void Click();
  void KeySelect();
  void ShowMenu(platform::Point at);
  platform::Point Cursor();

  bool active_ = false;
  std::uint32_t taskbarCreated_;
  std::uint32_t dataSize_;
  std::uint32_t askedVersion_;
  int iconSize_ = 0;  // the main icon's
  // The version the shell took for the icon, which its notifications follow.
  std::uint32_t version_ = 0;
  // The menu opened on the right button's release, in version 0 as far as the icon knows: the
  // WM_CONTEXTMENU that a shell which took version 3 unsaid sends next is the same act's.
  bool menuOnRelease_ = false;
  // When the click of the last key select ended, by GetTickCount.
  std::optional<std::uint32_t> keySelectDone_;
};

}  // namespace forms
