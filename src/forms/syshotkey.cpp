#include "forms/syshotkey.h"

#include "forms/application.h"

namespace forms {

using namespace platform::win;

namespace {

std::uint32_t VirtualKey(THKeys key) { return '0' + (key - hk0); }

std::uint32_t ModifierFlags(THKModifiers modifiers) {
  std::uint32_t flags = 0;
  if (modifiers & hkAlt) flags |= MOD_ALT;
  if (modifiers & hkCtrl) flags |= MOD_CONTROL;
  if (modifiers & hkShift) flags |= MOD_SHIFT;
  if (modifiers & hkWin) flags |= MOD_WIN;
  return flags;
}

}  // namespace

TSysHotKey::~TSysHotKey() { Release(); }

void TSysHotKey::Loaded() {
  loading_ = false;
  if (active_) {
    for (int id = 0; id < static_cast<int>(entries_.size()); ++id) Register(id);
  }
}

void TSysHotKey::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (loading_) return;  // the end of reading the layout registers
  if (active) {
    for (int id = 0; id < static_cast<int>(entries_.size()); ++id) Register(id);
  } else {
    UnregisterAll();
  }
}

void TSysHotKey::Add(THKeys key, THKModifiers modifiers) {
  entries_.push_back({.modifiers = modifiers, .key = key});
  if (active_ && !loading_) Register(static_cast<int>(entries_.size()) - 1);
}

void TSysHotKey::Register(int id) {
  Entry& entry = entries_[id];
  // A combination that another program holds stays silently unregistered.
  entry.registered =
      os::OS().RegisterHotKey(Handle(), id, ModifierFlags(entry.modifiers), VirtualKey(entry.key));
}

void TSysHotKey::UnregisterAll() {
  for (int id = 0; id < static_cast<int>(entries_.size()); ++id) {
    if (!entries_[id].registered) continue;
    os::OS().UnregisterHotKey(Handle(), id);
    entries_[id].registered = false;
  }
}

std::intptr_t TSysHotKey::Dispatch(std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam) {
  if (message == WM_HOTKEY) {
    if (OnHotKey && Application->Running()) OnHotKey(this, static_cast<int>(wParam & 0xFFFF));
    return 0;
  }
  if (message == WM_DESTROY) SetActive(false);
  return Default(message, wParam, lParam);
}

}  // namespace forms
