#include "forms/menu.h"

#include "forms/application.h"

namespace forms {

using namespace platform::win;

TMenuItem::TMenuItem(TComponent* AOwner, std::string caption, TNotifyEvent onClick)
    : TComponent(AOwner), Caption(std::move(caption)), OnClick(std::move(onClick)) {}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

namespace {

// Appends the items to the platform menu; command ids are positions in `commands`, from 1.
void Build(platform::Platform& os, platform::Hmenu menu, const std::vector<TMenuItem*>& items,
           std::vector<TMenuItem*>& commands) {
  for (TMenuItem* item : items) {
    if (item->IsLine()) {
      os.AppendMenuA(menu, MF_SEPARATOR, 0, "");
    } else if (!item->Items.empty()) {
      platform::Hmenu submenu = os.CreatePopupMenu();
      Build(os, submenu, item->Items, commands);
      os.AppendMenuA(menu, MF_POPUP, static_cast<std::uintptr_t>(submenu), item->Caption);
    } else {
      commands.push_back(item);
      os.AppendMenuA(menu,
                     MF_STRING | (item->Checked ? MF_CHECKED : 0) | (item->Enabled ? 0 : MF_GRAYED),
                     commands.size(), item->Caption);
    }
  }
}

}  // namespace

bool TPopupMenu::Popup(int x, int y, platform::Hwnd caller) {
  if (OnPopup) OnPopup(this);
  platform::Platform& os = os::OS();
  platform::Hmenu menu = os.CreatePopupMenu();
  std::vector<TMenuItem*> commands;
  Build(os, menu, Items, commands);
  int chosen = os.TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y,
                                 Application->Handle());
  // Windows' documented step after a notification icon's menu, so that the menu closes properly
  // the next time it opens: a message to the icon's window, switching tasks back to the program.
  os.PostMessageA(caller, WM_NULL, 0, 0);
  os.DestroyMenu(menu);  // with its sub-menus
  if (chosen <= 0 || static_cast<std::size_t>(chosen) > commands.size()) return false;
  if (Application->Running()) commands[chosen - 1]->Click();
  return true;
}

}  // namespace forms
