// Pop-up menus and their items. The platform menu is built afresh from the items each time the
// menu opens, so captions and check marks are always those of the moment.
#pragma once

#include <string>
#include <vector>

#include "forms/component.h"
#include "platform/platform.h"

namespace forms {

class TMenuItem : public TComponent {
 public:
  TMenuItem(TComponent* AOwner, std::string caption, TNotifyEvent onClick = {});

  std::string Caption;
  bool Checked = false;
  bool Enabled = true;  // greyed when not: Windows does not let it be chosen
  TNotifyEvent OnClick;
  std::vector<TMenuItem*> Items;  // a sub-menu when not empty

  void Add(TMenuItem* item) { Items.push_back(item); }
  bool IsLine() const { return Caption == "-"; }
  void Click();
};

class TPopupMenu : public TComponent {
 public:
  using TComponent::TComponent;

  std::vector<TMenuItem*> Items;
  void Add(TMenuItem* item) { Items.push_back(item); }
  // Called each time the menu is about to open, before it is built from the items.
  TNotifyEvent OnPopup;

  // Opens the menu with its top-left corner at (x, y) and runs the chosen item's handler once
  // the menu has closed, while the program is running. `caller`, the window whose message opened
  // the menu, is posted WM_NULL as soon as the menu returns. False when the menu was closed
  // without a choice.
  bool Popup(int x, int y, platform::Hwnd caller);
};

}  // namespace forms
