// The recording platform's messages: the test's events and the queue they wait in, the message
// loop, message boxes and pop-up menus.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake/call_text.h"
#include "fake/fake_platform.h"

namespace fake {

using platform::Hmenu;
using platform::Hwnd;

using namespace platform::win;

// --- Events ---

void FakePlatform::Queue(Event event) { events_.push_back(std::move(event)); }

void FakePlatform::Post(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam) {
  Queue({.kind = Kind::Posted, .msg = {hwnd, message, wParam, lParam}});
}

void FakePlatform::EndSession(bool othersAgree) {
  Queue({.kind = Kind::EndSession, .flag = othersAgree});
}

void FakePlatform::ChooseMenu(std::vector<std::string> path) {
  Queue({.kind = Kind::MenuChoice, .path = std::move(path)});
}

void FakePlatform::DismissMenu(bool escape) { Queue({.kind = Kind::MenuDismiss, .flag = escape}); }

void FakePlatform::PressF1InMenu() { Queue({.kind = Kind::MenuHelp}); }

void FakePlatform::AnswerMessageBox(int button) {
  Queue({.kind = Kind::BoxAnswer, .answer = button});
}

void FakePlatform::Do(std::function<void()> action) {
  Queue({.kind = Kind::Action, .action = std::move(action)});
}

void FakePlatform::Broadcast(std::uint32_t message, std::uintptr_t wParam) {
  Do([this, message, wParam] {
    for (Hwnd hwnd : std::vector(creationOrder_)) {
      const Window& window = windows_.at(hwnd);
      if (window.alive && !window.external && TopLevel(window)) Deliver(hwnd, message, wParam, 0);
    }
  });
}

void FakePlatform::Execute(Event& event) {
  switch (event.kind) {
    case Kind::Posted:
      Deliver(event.msg.hwnd, event.msg.message, event.msg.wParam, event.msg.lParam);
      break;
    case Kind::EndSession:
      RunEndSession(event.flag);
      break;
    case Kind::Action:
      event.action();
      break;
    case Kind::MenuChoice:
    case Kind::MenuDismiss:
    case Kind::MenuHelp:
      ADD_FAILURE() << "a menu choice arrived while no pop-up menu was open";
      break;
    case Kind::BoxAnswer:
      ADD_FAILURE() << "a message-box answer arrived while no message box was open";
      break;
  }
}

void FakePlatform::RunEndSession(bool othersAgree) {
  std::vector<Hwnd> asked;
  for (Hwnd hwnd : creationOrder_) {
    const Window& window = windows_.at(hwnd);
    if (window.alive && !window.external && TopLevel(window)) asked.push_back(hwnd);
  }
  bool ending = true;
  for (Hwnd hwnd : asked) {
    if (windows_.at(hwnd).alive && Deliver(hwnd, WM_QUERYENDSESSION, 0, 0) == 0) {
      ending = false;
      break;
    }
  }
  ending = ending && othersAgree;
  for (Hwnd hwnd : asked) {
    if (windows_.at(hwnd).alive) Deliver(hwnd, WM_ENDSESSION, ending ? 1 : 0, 0);
  }
}

FakePlatform::Event FakePlatform::NextFor(std::initializer_list<Kind> kinds, const char* where) {
  for (;;) {
    if (!posted_.empty()) {
      platform::Msg msg = posted_.front();
      posted_.pop_front();
      Deliver(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      continue;
    }
    if (Hwnd hwnd = NeedingPaint(); hwnd != Hwnd{}) {
      Deliver(hwnd, WM_PAINT, 0, 0);
      continue;
    }
    if (events_.empty()) {
      Idle(where);
      continue;
    }
    Event event = std::move(events_.front());
    events_.pop_front();
    escapeDown_ = false;  // a key let go by the next event
    if (std::find(kinds.begin(), kinds.end(), event.kind) != kinds.end()) return event;
    Execute(event);
  }
}

// --- Message loop ---

bool FakePlatform::PeekMessageA(platform::Msg& msg, std::uint32_t) {
  if (!posted_.empty()) {
    msg = posted_.front();
    posted_.pop_front();
    return true;
  }
  if (quit_) {
    msg = {Hwnd{}, WM_QUIT, static_cast<std::uintptr_t>(*quit_), 0};
    quit_.reset();
    return true;
  }
  if (Hwnd hwnd = NeedingPaint(); hwnd != Hwnd{}) {
    msg = {hwnd, WM_PAINT, 0, 0};
    return true;
  }
  return false;
}

// The test's events happen while the program waits: one at a time, each when the program has
// handled everything before it.
bool FakePlatform::WaitMessage() {
  if (!posted_.empty() || quit_ || NeedingPaint() != Hwnd{}) return true;
  while (events_.empty()) Idle("WaitMessage");
  Event event = std::move(events_.front());
  events_.pop_front();
  escapeDown_ = false;
  if (event.kind == Kind::Posted) {
    posted_.push_back(event.msg);
  } else {
    Execute(event);
  }
  return true;
}

bool FakePlatform::TranslateMessage(const platform::Msg&) { return false; }

std::intptr_t FakePlatform::DispatchMessageA(const platform::Msg& msg) {
  return Deliver(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool FakePlatform::PostMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
  Record(Call("PostMessageA", Name(hwnd), message, wParam, lParam));
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  if (!found->second.external) posted_.push_back({hwnd, message, wParam, lParam});
  return true;
}

std::intptr_t FakePlatform::SendMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                         std::intptr_t lParam) {
  Record(Call("SendMessageA", Name(hwnd), message, wParam, lParam));
  return Deliver(hwnd, message, wParam, lParam);
}

void FakePlatform::PostQuitMessage(int exitCode) {
  Record(Call("PostQuitMessage", exitCode));
  quit_ = exitCode;
}

std::uint32_t FakePlatform::RegisterWindowMessageA(std::string_view name) {
  Record(Call("RegisterWindowMessageA", Quoted(name)));
  return MessageId(name);
}

bool FakePlatform::ChangeWindowMessageFilterEx(Hwnd hwnd, std::uint32_t message,
                                               std::uint32_t action) {
  Record(Call("ChangeWindowMessageFilterEx", Name(hwnd), message, action));
  return windowsVersion >= platform::Version(6, 1, 0);
}

bool FakePlatform::ChangeWindowMessageFilter(std::uint32_t message, std::uint32_t flag) {
  Record(Call("ChangeWindowMessageFilter", message, flag));
  return windowsVersion >= platform::Version(6, 0, 0);
}

std::uint32_t FakePlatform::MessageId(std::string_view name) {
  auto [it, added] = registeredMessages_.try_emplace(
      std::string(name), 0xC000 + static_cast<std::uint32_t>(registeredMessages_.size()));
  return it->second;
}

// --- Message boxes ---

int FakePlatform::MessageBoxA(Hwnd owner, std::string_view text, std::string_view caption,
                              std::uint32_t type) {
  if (Fails(Call("MessageBoxA", Name(owner), Quoted(text), Quoted(caption), type))) return 0;
  Hwnd window = AddWindow({.exStyle = (type & MB_TOPMOST) ? WS_EX_TOPMOST : 0u,
                           .className = "#32770",
                           .title = std::string(caption),
                           .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
                           .parent = owner},
                          true);
  auto ownerWindow = windows_.find(owner);
  bool disablesOwner =
      ownerWindow != windows_.end() && ownerWindow->second.alive && ownerWindow->second.enabled;
  if (disablesOwner) ownerWindow->second.enabled = false;
  Hwnd previous = foreground_;
  Activate(window);
  MoveFocus(window);
  MessageBox box{owner, window, std::string(text), std::string(caption), type};
  boxes_.push_back(box);
  openBoxes_.push_back(box);
  Event answer = NextFor({Kind::BoxAnswer}, "MessageBoxA");
  openBoxes_.pop_back();

  Window& closed = windows_.at(window);
  closed.alive = false;
  closed.visible = false;
  if (focus_ == window) focus_ = {};
  if (disablesOwner && windows_.at(owner).alive) windows_.at(owner).enabled = true;
  if (foreground_ == window) {
    foreground_ = {};
    for (Hwnd next : {owner, previous}) {
      if (next != Hwnd{} && Shown(next) && TakesInput(next)) {
        Activate(next);
        break;
      }
    }
  }
  return answer.answer;
}

// --- Menus ---

Hmenu FakePlatform::CreatePopupMenu() {
  Record(Call("CreatePopupMenu"));
  Hmenu menu{nextHandle_++};
  menus_[menu];
  return menu;
}

bool FakePlatform::AppendMenuA(Hmenu menu, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                               std::string_view text) {
  Record(Call("AppendMenuA", "menu", flags,
              (flags & MF_POPUP) ? std::string("submenu") : std::to_string(idOrSubmenu),
              Quoted(text)));
  auto found = menus_.find(menu);
  if (found == menus_.end()) return false;
  found->second.push_back({.flags = flags, .id = idOrSubmenu, .text = std::string(text)});
  if (flags & MF_POPUP) submenus_[menu].push_back(Hmenu{idOrSubmenu});
  return true;
}

MenuEntry FakePlatform::View(Hmenu menu) const {
  MenuEntry view;
  for (const MenuEntry& entry : menus_.at(menu)) {
    MenuEntry item = entry;
    if (entry.flags & MF_POPUP) {
      item.items = View(Hmenu{entry.id}).items;
      item.id = 0;
    }
    view.items.push_back(item);
  }
  return view;
}

int FakePlatform::TrackPopupMenu(Hmenu menu, std::uint32_t flags, int x, int y, Hwnd owner) {
  Record(Call("TrackPopupMenu", "menu", flags, x, y, Name(owner)));
  lastMenu_ = View(menu);
  // F1 sends WM_HELP and a click on a greyed item does nothing: the menu stays open for both.
  for (;;) {
    Event event = NextFor({Kind::MenuChoice, Kind::MenuDismiss, Kind::MenuHelp}, "TrackPopupMenu");
    if (event.kind == Kind::MenuHelp) {
      Deliver(owner, WM_HELP, 0, 0);
      continue;
    }
    if (event.kind == Kind::MenuDismiss) {
      escapeDown_ = event.flag;
      return 0;
    }
    const MenuEntry* level = &lastMenu_;
    for (const std::string& caption : event.path) {
      auto item = std::find_if(level->items.begin(), level->items.end(),
                               [&](const MenuEntry& entry) { return entry.text == caption; });
      if (item == level->items.end()) {
        ADD_FAILURE() << "the menu has no item \"" << caption << "\"";
        return 0;
      }
      level = &*item;
    }
    if (!(level->flags & MF_GRAYED)) return static_cast<int>(level->id);
  }
}

bool FakePlatform::DestroyMenu(Hmenu menu) {
  Record(Call("DestroyMenu", "menu"));
  return FreeMenu(menu);
}

bool FakePlatform::FreeMenu(Hmenu menu) {
  auto found = menus_.find(menu);
  if (found == menus_.end()) return false;
  menus_.erase(found);
  for (Hmenu submenu : submenus_[menu]) FreeMenu(submenu);  // a menu takes its sub-menus along
  submenus_.erase(menu);
  return true;
}

}  // namespace fake
