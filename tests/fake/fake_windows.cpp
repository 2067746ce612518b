// The recording platform's windows: their life, showing, activation, keyboard focus and mouse
// capture, the system's BUTTON class, and the test's keyboard and mouse.
#include "fake/call_text.h"
#include "fake/fake_platform.h"

namespace fake {

using platform::Hwnd;

using namespace platform::win;

namespace {

constexpr std::uintptr_t kScClose = 0xF060;

// How far a window with these styles reaches beyond its client area on each side, at a DPI: at 96,
// 3 pixels of frame and a caption 19 pixels high, scaled as Windows scales its metrics.
platform::Rect FrameOf(std::uint32_t style, int dpi) {
  if ((style & WS_CAPTION) != WS_CAPTION) return {};
  const int frame = (3 * dpi + 48) / 96;
  const int caption = (19 * dpi + 48) / 96;
  return {-frame, -frame - caption, frame, frame};
}

}  // namespace

// --- Input ---

void FakePlatform::PressKey(std::uintptr_t vk) {
  Do([this, vk] {
    Hwnd target = focus_ != Hwnd{} ? focus_ : foreground_;
    if (!openBoxes_.empty() && target == openBoxes_.back().window) {
      if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_SPACE) {
        events_.push_front({.kind = Kind::BoxAnswer, .answer = 1});  // IDOK
      }
      return;
    }
    if (target == Hwnd{} || !TakesInput(target)) return;
    posted_.push_back({target, WM_KEYDOWN, vk, 0});
    posted_.push_back({target, WM_KEYUP, vk, 0});
  });
}

// Mouse input never reaches a disabled window.
void FakePlatform::Click(Hwnd hwnd, platform::Point at) {
  auto position = static_cast<std::intptr_t>((at.y & 0xFFFF) << 16 | (at.x & 0xFFFF));
  Do([this, hwnd, position] {
    if (!TakesInput(hwnd)) return;
    posted_.push_back({hwnd, WM_LBUTTONDOWN, 0, position});
    posted_.push_back({hwnd, WM_LBUTTONUP, 0, position});
  });
}

void FakePlatform::CloseBox(Hwnd hwnd) {
  Do([this, hwnd] {
    if (TakesInput(hwnd)) posted_.push_back({hwnd, WM_SYSCOMMAND, kScClose, 0});
  });
}

void FakePlatform::Drag(Hwnd hwnd, platform::Point to) {
  Do([this, hwnd, to] {
    Window& window = windows_.at(hwnd);
    window.params.x = to.x;
    window.params.y = to.y;
  });
}

void FakePlatform::ChangeDpi(Hwnd hwnd, int dpi, platform::Rect suggested) {
  Do([this, hwnd, dpi, suggested] {
    windows_.at(hwnd).dpi = dpi;
    platform::Rect rect = suggested;
    Deliver(hwnd, WM_DPICHANGED, static_cast<std::uintptr_t>(dpi) << 16 | dpi,
            reinterpret_cast<std::intptr_t>(&rect));
  });
}

void FakePlatform::AskDpiScaledSize(Hwnd hwnd, int dpi, std::optional<platform::Size>& answer) {
  Do([this, hwnd, dpi, &answer] {
    const Window& window = windows_.at(hwnd);
    platform::Size size{window.params.width * dpi / window.dpi,
                        window.params.height * dpi / window.dpi};
    answer.reset();
    if (Deliver(hwnd, WM_GETDPISCALEDSIZE, static_cast<std::uintptr_t>(dpi),
                reinterpret_cast<std::intptr_t>(&size))) {
      answer = size;
    }
  });
}

void FakePlatform::ScaleMonitors(std::vector<int> dpis) {
  Do([this, dpis] {
    monitorDpis = dpis;
    if (systemAware || perMonitorCallsMissing) return;
    for (auto& [hwnd, window] : windows_) {
      const platform::WindowParams& at = window.params;
      if (TopLevel(window)) window.dpi = MonitorDpi({at.x + at.width / 2, at.y + at.height / 2});
    }
  });
}

int FakePlatform::MonitorDpi(platform::Point at) const {
  const std::vector<platform::Rect> monitors = Monitors();
  std::size_t holding = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const platform::Rect& m = monitors[i];
    if (at.x >= m.left && at.x < m.right && at.y >= m.top && at.y < m.bottom) {
      holding = i;
      break;
    }
  }
  return holding < monitorDpis.size() ? monitorDpis[holding] : pixelsPerInch;
}

// --- Looking windows up ---

void FakePlatform::ReadAccessible(Hwnd hwnd) {
  Do([this, hwnd] {
    readAloud_.erase(hwnd);
    std::intptr_t answer = Deliver(hwnd, WM_GETOBJECT, 0, static_cast<std::uint32_t>(OBJID_CLIENT));
    if (auto made = madeObjects_.find(answer); answer != 0 && made != madeObjects_.end()) {
      readAloud_[hwnd] = made->second;
    }
  });
}

void FakePlatform::AccessibleAction(Hwnd hwnd, std::size_t place) {
  Post(hwnd, WM_ACCESSIBLEACTION, place);
}

std::optional<platform::AccessibleObject> FakePlatform::ReadAloud(Hwnd hwnd) const {
  auto found = readAloud_.find(hwnd);
  if (found == readAloud_.end()) return std::nullopt;
  return found->second;
}

// Like oleacc's, a result that names the object: a global atom, which is above 0xC000.
std::intptr_t FakePlatform::LresultFromObject(Hwnd hwnd, std::uintptr_t wParam,
                                              const platform::AccessibleObject& tree,
                                              std::size_t place) {
  if (Fails(Call("LresultFromObject", Name(hwnd), wParam, place))) return 0;
  const auto result = static_cast<std::intptr_t>(0xC000 + madeObjects_.size());
  madeObjects_[result] = tree;
  return result;
}

std::string FakePlatform::Name(Hwnd hwnd) const {
  if (hwnd == Hwnd{}) return "NULL";
  auto found = windows_.find(hwnd);
  return found == windows_.end() ? "?" : found->second.name;
}

platform::Rect FakePlatform::ClientRect(Hwnd hwnd) const {
  const Window& window = windows_.at(hwnd);
  platform::Rect frame = FrameOf(window.params.style, window.dpi);
  return {0, 0, window.params.width - frame.Width(), window.params.height - frame.Height()};
}

Hwnd FakePlatform::Handle(std::string_view className, std::optional<std::string_view> title) const {
  for (Hwnd hwnd : creationOrder_) {
    const Window& window = windows_.at(hwnd);
    if (window.alive && !window.external && window.params.className == className &&
        (!title || window.params.title == *title)) {
      return hwnd;
    }
  }
  return Hwnd{};
}

bool FakePlatform::Within(Hwnd hwnd, Hwnd ancestor) const {
  while (hwnd != Hwnd{}) {
    if (hwnd == ancestor) return true;
    auto found = windows_.find(hwnd);
    if (found == windows_.end() || TopLevel(found->second)) return false;
    hwnd = found->second.params.parent;
  }
  return false;
}

bool FakePlatform::UpToTopLevel(Hwnd hwnd, bool Window::*flag) const {
  for (;;) {
    auto found = windows_.find(hwnd);
    if (found == windows_.end() || !found->second.alive || !(found->second.*flag)) return false;
    if (TopLevel(found->second)) return true;
    hwnd = found->second.params.parent;
  }
}

bool FakePlatform::Topmost(Hwnd hwnd) const {
  for (auto found = windows_.find(hwnd); found != windows_.end();
       found = windows_.find(found->second.params.parent)) {
    if (found->second.params.exStyle & WS_EX_TOPMOST) return true;
  }
  return false;
}

bool FakePlatform::Above(Hwnd upper, Hwnd lower) const {
  for (auto found = windows_.find(upper); found != windows_.end();) {
    Hwnd owner = found->second.params.parent;
    if (owner == lower) return true;
    found = windows_.find(owner);
  }
  if (Topmost(upper) != Topmost(lower)) return Topmost(upper);
  return windows_.at(upper).activated > windows_.at(lower).activated;
}

bool FakePlatform::Shown(Hwnd hwnd) const { return UpToTopLevel(hwnd, &Window::visible); }

bool FakePlatform::TakesInput(Hwnd hwnd) const { return UpToTopLevel(hwnd, &Window::enabled); }

// Windows asks for painting only when nothing else is waiting.
Hwnd FakePlatform::NeedingPaint() const {
  for (Hwnd hwnd : creationOrder_) {
    const Window& window = windows_.at(hwnd);
    if (window.needsPaint && !window.external && Shown(hwnd)) return hwnd;
  }
  return Hwnd{};
}

// --- Windows ---

Hwnd FakePlatform::AddWindow(const platform::WindowParams& params, bool external) {
  Hwnd hwnd{nextHandle_++};
  int count = ++classCount_[params.className];
  std::string name = count == 1 ? params.className : params.className + "#" + std::to_string(count);
  bool visible = (params.style & WS_VISIBLE) != 0;
  windows_[hwnd] = {
      .params = params,
      .name = name,
      .visible = visible,
      .external = external,
      .needsPaint = visible,
      .dpi = systemAware || perMonitorCallsMissing
                 ? pixelsPerInch
                 : MonitorDpi({params.x + params.width / 2, params.y + params.height / 2})};
  creationOrder_.push_back(hwnd);
  return hwnd;
}

Hwnd FakePlatform::CreateWindowExA(const platform::WindowParams& params) {
  if (Fails(Call("CreateWindowExA", params.exStyle, Quoted(params.className), Quoted(params.title),
                 params.style, params.x, params.y, params.width, params.height,
                 Name(params.parent)))) {
    return {};
  }
  return AddWindow(params, false);
}

bool FakePlatform::DestroyWindow(Hwnd hwnd) {
  Record(Call("DestroyWindow", Name(hwnd)));
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive || found->second.external) return false;
  Destroy(hwnd);
  return true;
}

// The window first, then its children.
void FakePlatform::Destroy(Hwnd hwnd) {
  Deliver(hwnd, WM_DESTROY, 0, 0);
  for (Hwnd child : std::vector(creationOrder_)) {
    const Window& window = windows_.at(child);
    if (window.alive && !TopLevel(window) && window.params.parent == hwnd) Destroy(child);
  }
  Window& window = windows_.at(hwnd);
  window.alive = false;
  window.visible = false;
  if (foreground_ == hwnd) foreground_ = {};
  if (focus_ == hwnd) focus_ = {};
  if (capture_ == hwnd) capture_ = {};
  for (auto it = shell_.hotKeys.begin(); it != shell_.hotKeys.end();) {
    it = it->first.first == hwnd ? shell_.hotKeys.erase(it) : std::next(it);
  }
}

std::intptr_t FakePlatform::Deliver(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) {
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive || found->second.external) return 0;
  // A system class's window asks the program only for its object, and answers itself where the
  // program does not.
  const bool systemClass = found->second.params.systemClass;
  platform::WindowProc* proc = found->second.params.proc;
  if (proc && (!systemClass || message == WM_GETOBJECT)) {
    std::intptr_t answer = proc->WndProc(hwnd, message, wParam, lParam);
    if (!systemClass || answer != 0) return answer;
  }
  if (found->second.params.className == "BUTTON") return ButtonProc(hwnd, message, wParam, lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::intptr_t FakePlatform::DefWindowProcA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
      return 1;
    case WM_PAINT:
      windows_.at(hwnd).needsPaint = false;
      return 0;
    case WM_ACTIVATE:
      if ((wParam & 0xFFFF) != WA_INACTIVE) MoveFocus(hwnd);
      return 0;
    case WM_SETICON:
      (wParam == ICON_SMALL ? windows_.at(hwnd).smallIcon : windows_.at(hwnd).icon) =
          platform::Hicon{static_cast<std::uintptr_t>(lParam)};
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kScClose) Deliver(hwnd, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

bool FakePlatform::ShowWindow(Hwnd hwnd, int cmdShow) {
  Record(Call("ShowWindow", Name(hwnd), cmdShow));
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  bool wasVisible = found->second.visible;
  Show(hwnd, cmdShow);
  return wasVisible;
}

bool FakePlatform::ShowWindowAsync(Hwnd hwnd, int cmdShow) {
  Record(Call("ShowWindowAsync", Name(hwnd), cmdShow));
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  Show(hwnd, cmdShow);
  return true;
}

bool FakePlatform::SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                                std::uint32_t flags) {
  Record(Call("SetWindowPos", Name(hwnd), static_cast<std::intptr_t>(insertAfter), x, y, cx, cy,
              flags));
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  bool resized = found->second.params.width != cx || found->second.params.height != cy;
  found->second.params.x = x;
  found->second.params.y = y;
  found->second.params.width = cx;
  found->second.params.height = cy;
  if (resized) MarkForPaint(hwnd);
  return true;
}

bool FakePlatform::SetWindowTextA(Hwnd hwnd, std::string_view text) {
  Record(Call("SetWindowTextA", Name(hwnd), Quoted(text)));
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  found->second.params.title = text;
  return true;
}

bool FakePlatform::SetForegroundWindow(Hwnd hwnd) {
  Record(Call("SetForegroundWindow", Name(hwnd)));
  Activate(hwnd);
  return true;
}

// A window that is disabled loses the keyboard focus, its children's too.
bool FakePlatform::EnableWindow(Hwnd hwnd, bool enable) {
  Record(Call("EnableWindow", Name(hwnd), enable));
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  bool wasDisabled = !found->second.enabled;
  found->second.enabled = enable;
  if (!enable && Within(focus_, hwnd)) MoveFocus({});
  return wasDisabled;
}

bool FakePlatform::IsWindowEnabled(Hwnd hwnd) {
  Record(Call("IsWindowEnabled", Name(hwnd)));
  auto found = windows_.find(hwnd);
  return found != windows_.end() && found->second.alive && found->second.enabled;
}

bool FakePlatform::IsWindowVisible(Hwnd hwnd) {
  Record(Call("IsWindowVisible", Name(hwnd)));
  return Shown(hwnd);
}

Hwnd FakePlatform::GetDesktopWindow() {
  Record(Call("GetDesktopWindow"));
  return desktop_;
}

Hwnd FakePlatform::FindWindowA(const char* className, const char* windowName) {
  Record(Call("FindWindowA", QuotedOrNull(className), QuotedOrNull(windowName)));
  for (Hwnd hwnd : creationOrder_) {
    const Window& window = windows_.at(hwnd);
    if (!window.alive) continue;
    if (className && window.params.className != className) continue;
    if (windowName && window.params.title != windowName) continue;
    if (hwnd == taskbar_ && !taskbarPresent) continue;
    return hwnd;
  }
  return Hwnd{};
}

bool FakePlatform::GetCursorPos(platform::Point& point) {
  Record(Call("GetCursorPos"));
  point = cursor;
  return true;
}

std::int16_t FakePlatform::GetKeyState(int vk) {
  Record(Call("GetKeyState", vk));
  return vk == static_cast<int>(VK_ESCAPE) && escapeDown_ ? std::int16_t(-0x8000) : 0;
}

int FakePlatform::GetSystemMetrics(int index) {
  Record(Call("GetSystemMetrics", index));
  if (index == SM_CXSCREEN) return screenWidth;
  if (index == SM_CYSCREEN) return screenHeight;
  if (index == SM_CMONITORS) return monitorsUnknown ? 0 : static_cast<int>(Monitors().size());
  const platform::Rect desk = virtualScreenMissing || monitorsUnknown ? platform::Rect{} : Desk();
  if (index == SM_XVIRTUALSCREEN) return desk.left;
  if (index == SM_YVIRTUALSCREEN) return desk.top;
  if (index == SM_CXVIRTUALSCREEN) return desk.Width();
  if (index == SM_CYVIRTUALSCREEN) return desk.Height();
  // Icon sizes follow the pixel density, as Windows gives them to a program aware of it.
  if (index == SM_CXICON || index == SM_CYICON) return (32 * pixelsPerInch + 48) / 96;
  if (index == SM_CXSMICON || index == SM_CYSMICON) return (16 * pixelsPerInch + 48) / 96;
  return 0;
}

bool FakePlatform::SystemParametersInfoA(std::uint32_t action,
                                         platform::HighContrast& highContrast) {
  if (Fails(Call("SystemParametersInfoA", action))) return false;
  if (action != SPI_GETHIGHCONTRAST) return false;
  highContrast.dwFlags = highContrastFlags;
  return true;
}

bool FakePlatform::EnumDisplayMonitors(std::vector<platform::Rect>& monitors) {
  Record(Call("EnumDisplayMonitors", "NULL", "NULL"));
  if (monitorsUnknown) return false;
  monitors = Monitors();
  return true;
}

bool FakePlatform::AdjustWindowRectEx(platform::Rect& rect, std::uint32_t style, bool menu,
                                      std::uint32_t exStyle) {
  Record(Call("AdjustWindowRectEx", Rect(rect), style, menu, exStyle));
  platform::Rect frame = FrameOf(style, pixelsPerInch);
  rect = {rect.left + frame.left, rect.top + frame.top, rect.right + frame.right,
          rect.bottom + frame.bottom};
  return true;
}

std::uint32_t FakePlatform::GetDpiForWindow(Hwnd hwnd) {
  if (Fails(Call("GetDpiForWindow", Name(hwnd))) || perMonitorCallsMissing) return 0;
  auto found = windows_.find(hwnd);
  return found == windows_.end() || !found->second.alive ? 0 : found->second.dpi;
}

bool FakePlatform::GetDpiForMonitor(platform::Point point, std::uint32_t& dpi) {
  if (Fails(Call("GetDpiForMonitor", point.x, point.y)) || perMonitorCallsMissing) return false;
  dpi = systemAware ? pixelsPerInch : MonitorDpi(point);
  return true;
}

bool FakePlatform::AdjustWindowRectExForDpi(platform::Rect& rect, std::uint32_t style, bool menu,
                                            std::uint32_t exStyle, std::uint32_t dpi) {
  if (Fails(Call("AdjustWindowRectExForDpi", Rect(rect), style, menu, exStyle, dpi)) ||
      perMonitorCallsMissing) {
    return false;
  }
  platform::Rect frame = FrameOf(style, static_cast<int>(dpi));
  rect = {rect.left + frame.left, rect.top + frame.top, rect.right + frame.right,
          rect.bottom + frame.bottom};
  return true;
}

int FakePlatform::GetSystemMetricsForDpi(int index, std::uint32_t dpi) {
  if (Fails(Call("GetSystemMetricsForDpi", index, dpi)) || perMonitorCallsMissing) return 0;
  const int scale = static_cast<int>(dpi);
  if (index == SM_CXICON || index == SM_CYICON) return (32 * scale + 48) / 96;
  if (index == SM_CXSMICON || index == SM_CYSMICON) return (16 * scale + 48) / 96;
  return 0;
}

// --- Painting, activation, focus and capture ---

void FakePlatform::MarkForPaint(Hwnd hwnd) {
  for (Hwnd other : creationOrder_) {
    Window& window = windows_.at(other);
    if (window.alive && window.visible && Within(other, hwnd)) window.needsPaint = true;
  }
}

void FakePlatform::Activate(Hwnd hwnd) {
  if (foreground_ == hwnd) return;
  Hwnd previous = foreground_;
  foreground_ = hwnd;
  if (auto found = windows_.find(hwnd); found != windows_.end()) {
    found->second.activated = ++activations_;
  }
  Deliver(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<std::intptr_t>(hwnd));
  Deliver(hwnd, WM_ACTIVATE, WA_ACTIVE, static_cast<std::intptr_t>(previous));
}

void FakePlatform::Show(Hwnd hwnd, int cmdShow) {
  Window& window = windows_.at(hwnd);
  bool wasVisible = window.visible;
  window.visible = cmdShow != SW_HIDE;
  window.lastShow = cmdShow;
  if (window.external) return;
  if (cmdShow == SW_SHOWMAXIMIZED) {
    // A window without a caption is maximised over the whole display.
    window.params.x = 0;
    window.params.y = 0;
    window.params.width = screenWidth;
    window.params.height = screenHeight;
  }
  if (!window.visible) {
    if (Within(foreground_, hwnd)) {
      Deliver(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
      foreground_ = {};
    }
    if (Within(focus_, hwnd)) MoveFocus({});
    return;
  }
  if (!wasVisible || cmdShow == SW_SHOWMAXIMIZED) MarkForPaint(hwnd);
  bool activating = cmdShow == SW_SHOWNORMAL || cmdShow == SW_SHOWMAXIMIZED || cmdShow == SW_SHOW;
  if (activating && TopLevel(window)) Activate(hwnd);
}

void FakePlatform::NotifyParent(Hwnd button, std::uint32_t code) {
  const Window& window = windows_.at(button);
  Deliver(window.params.parent, WM_COMMAND,
          static_cast<std::uintptr_t>(code << 16 | (window.params.id & 0xFFFF)),
          static_cast<std::intptr_t>(button));
}

// The focus moves first; then the button that lost it and the one that got it tell their parents.
void FakePlatform::MoveFocus(Hwnd hwnd) {
  Hwnd previous = std::exchange(focus_, hwnd);
  if (previous == hwnd) return;
  auto notifies = [this](Hwnd other) {
    auto found = windows_.find(other);
    return found != windows_.end() && found->second.alive &&
           found->second.params.className == "BUTTON" && (found->second.params.style & BS_NOTIFY);
  };
  if (notifies(previous)) NotifyParent(previous, BN_KILLFOCUS);
  if (notifies(hwnd)) NotifyParent(hwnd, BN_SETFOCUS);
}

// The system's BUTTON class.
std::intptr_t FakePlatform::ButtonProc(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam) {
  Window& window = windows_.at(hwnd);
  switch (message) {
    case WM_LBUTTONDOWN:
      MoveFocus(hwnd);
      return 0;
    case WM_LBUTTONUP:
      NotifyParent(hwnd, BN_CLICKED);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && focus_ == hwnd) NotifyParent(hwnd, BN_CLICKED);
      return 0;
    case WM_SETFONT:
      window.font = platform::Hfont{wParam};
      return 0;
    case BM_SETSTYLE:
      window.params.style = (window.params.style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

platform::Hwnd FakePlatform::SetCapture(Hwnd hwnd) {
  Record(Call("SetCapture", Name(hwnd)));
  return std::exchange(capture_, hwnd);
}

bool FakePlatform::ReleaseCapture() {
  Record(Call("ReleaseCapture"));
  capture_ = {};
  return true;
}

platform::Hwnd FakePlatform::SetFocus(Hwnd hwnd) {
  Record(Call("SetFocus", Name(hwnd)));
  Hwnd previous = focus_;
  auto found = windows_.find(hwnd);
  if (hwnd != Hwnd{} && (found == windows_.end() || !found->second.alive)) return previous;
  // A window of an inactive top-level window: that one is activated first.
  Hwnd top = hwnd;
  while (top != Hwnd{} && !TopLevel(windows_.at(top))) top = windows_.at(top).params.parent;
  if (top != Hwnd{}) Activate(top);
  MoveFocus(hwnd);
  return previous;
}

}  // namespace fake
