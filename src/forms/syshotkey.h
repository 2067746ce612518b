// System-wide hot keys: an ordered list of key combinations, each registered with Windows under
// its position in the list as id, reported through OnHotKey with that id as Index.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "forms/window.h"

namespace forms {

// The modifier set, one bit a key.
enum THKModifier : std::uint8_t { hkShift = 1, hkCtrl = 2, hkAlt = 4, hkWin = 8 };
using THKModifiers = std::uint8_t;

// The key values of the digit keys of the main keyboard, "0" to "9".
enum THKeys : std::uint8_t { hk0 = 24, hk1, hk2, hk3, hk4, hk5, hk6, hk7, hk8, hk9 };

using THotKeyEvent = std::function<void(TObject* Sender, int Index)>;

class TSysHotKey : public TWindowedComponent {
 public:
  explicit TSysHotKey(TComponent* AOwner) : TWindowedComponent(AOwner) {}
  ~TSysHotKey() override;

  THotKeyEvent OnHotKey;

  void SetActive(bool active);
  // Appends a combination; while active it is registered at once.
  void Add(THKeys key, THKModifiers modifiers);

  void Loaded() override;

 protected:
  std::intptr_t Dispatch(std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;
  void Release() override { SetActive(false); }

 private:
  struct Entry {
    THKModifiers modifiers;
    THKeys key;
    bool registered = false;
  };

  void Register(int id);
  void UnregisterAll();

  std::vector<Entry> entries_;
  bool active_ = false;
  bool loading_ = true;
};

}  // namespace forms
