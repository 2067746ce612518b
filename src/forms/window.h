// A platform window whose messages reach a C++ object. No error may leave a window procedure
// (Windows calls it from C), so every message is dispatched under the application's error box.
#pragma once

#include <cstdint>

#include "forms/component.h"
#include "platform/platform.h"

namespace forms {

class TWindowHost : public platform::WindowProc {
 public:
  TWindowHost() = default;
  TWindowHost(const TWindowHost&) = delete;
  TWindowHost& operator=(const TWindowHost&) = delete;

  bool HandleAllocated() const { return handle_ != platform::Hwnd{}; }

 protected:
  ~TWindowHost() = default;

  // A window of a system class keeps that class's procedure: of its messages only a screen
  // reader's question for its object (WM_GETOBJECT) comes here, before the class answers it.
  // Raises EOutOfResources "Error creating window handle" when the system makes no window.
  void CreateHandle(platform::WindowParams params, bool systemClass = false);
  void DestroyHandle();
  platform::Hwnd WindowHandle() const { return handle_; }

  // Handles one message; the default is the platform's default handling.
  virtual std::intptr_t Dispatch(std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam);
  std::intptr_t Default(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

  // True while a message of this window is being handled, on any level of the stack.
  bool Dispatching() const { return depth_ > 0; }
  // Runs when the outermost message of this window has been handled; the last use of the object
  // by the dispatch, so it may free the object.
  virtual void DispatchFinished() {}

 private:
  std::intptr_t WndProc(platform::Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam) final;

  platform::Hwnd handle_{};
  bool creating_ = false;
  int depth_ = 0;
};

// A component that owns a hidden top-level window of its own, as the tray icon and the hot keys
// do: the shell and the hot-key service talk to the program through it.
//
// Such a component can be freed by a handler that one of its own messages started (a close query
// nested inside a hot-key command): Free gives back at once what the component holds in the
// system and destroys its window, but the object itself goes only when nothing of it is left on
// the stack.
class TWindowedComponent : public TComponent, public TWindowHost {
 public:
  using TComponent::TComponent;
  ~TWindowedComponent() override;

  platform::Hwnd Handle();  // creates the window on first use
  void Free() final;

 protected:
  // Gives back what the component holds in the system; derived destructors call it too.
  virtual void Release() = 0;

 private:
  void DispatchFinished() final;

  bool freePending_ = false;
};

}  // namespace forms
