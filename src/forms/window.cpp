#include "forms/window.h"

#include <exception>

#include "forms/application.h"
#include "forms/exception.h"

namespace forms {

using namespace platform::win;

void TWindowHost::CreateHandle(platform::WindowParams params, bool systemClass) {
  params.proc = this;
  params.systemClass = systemClass;
  creating_ = true;
  handle_ = os::OS().CreateWindowExA(params);
  creating_ = false;
  if (!HandleAllocated()) throw EOutOfResources("Error creating window handle");
}

void TWindowHost::DestroyHandle() {
  if (!HandleAllocated()) return;
  // The window still reaches this object while it is destroyed (WM_DESTROY).
  os::OS().DestroyWindow(handle_);
  handle_ = {};
}

std::intptr_t TWindowHost::Dispatch(std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) {
  return Default(message, wParam, lParam);
}

std::intptr_t TWindowHost::Default(std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam) {
  return os::OS().DefWindowProcA(handle_, message, wParam, lParam);
}

std::intptr_t TWindowHost::WndProc(platform::Hwnd hwnd, std::uint32_t message,
                                   std::uintptr_t wParam, std::intptr_t lParam) {
  if (creating_) handle_ = hwnd;  // sent before CreateWindowExA returns
  if (hwnd != handle_) return os::OS().DefWindowProcA(hwnd, message, wParam, lParam);
  ++depth_;
  std::intptr_t result = 0;
  try {
    result = Dispatch(message, wParam, lParam);
  } catch (const std::exception& error) {
    Application->HandleException(error);
  }
  if (--depth_ == 0) DispatchFinished();
  return result;
}

TWindowedComponent::~TWindowedComponent() { DestroyHandle(); }

void TWindowedComponent::Free() {
  Release();
  DestroyHandle();
  LeaveOwner();
  if (Dispatching()) {
    freePending_ = true;
  } else {
    delete this;
  }
}

void TWindowedComponent::DispatchFinished() {
  if (freePending_) delete this;
}

platform::Hwnd TWindowedComponent::Handle() {
  if (!HandleAllocated()) {
    CreateHandle({.className = "TPUtilWindow", .style = WS_POPUP});
  }
  return WindowHandle();
}

}  // namespace forms
