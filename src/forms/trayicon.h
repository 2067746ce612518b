// The notification-area icon: a picture and a tool tip in the taskbar, and the mouse events the
// shell reports for it.
#pragma once

#include <string>

#include "forms/menu.h"
#include "forms/window.h"

namespace forms {

class TTrayIcon : public TWindowedComponent {
 public:
  explicit TTrayIcon(TComponent* AOwner);
  ~TTrayIcon() override;

  platform::Hicon Icon{};
  std::string ToolTip;
  TNotifyEvent OnClick;
  TPopupMenu* PopupMenu = nullptr;

  bool Active() const { return active_; }
  void SetActive(bool active);

 protected:
  std::intptr_t Dispatch(std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;
  void Release() override { SetActive(false); }

 private:
  platform::NotifyIconData IconData();
  void MouseUp(std::intptr_t mouseMessage);

  bool active_ = false;
  std::uint32_t taskbarCreated_;
};

}  // namespace forms
