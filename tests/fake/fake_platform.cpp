#include "fake/fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

namespace fake {

using namespace platform::win;

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string QuotedOrNull(const char* text) { return text ? Quoted(text) : "NULL"; }

constexpr std::uintptr_t kScClose = 0xF060;

// How far a window with these styles reaches beyond its client area on each side.
platform::Rect FrameOf(std::uint32_t style) {
  if ((style & WS_CAPTION) != WS_CAPTION) return {};
  return {-3, -3 - 19, 3, 3};
}

// A thread that has ended its process stays here for good: nothing of the program may run again.
[[noreturn]] void ParkForever() {
  static auto* lot = new std::pair<std::mutex, std::condition_variable>;
  std::unique_lock lock(lot->first);
  for (;;) lot->second.wait(lock);
}

}  // namespace

FakePlatform::FakePlatform() {
  desktop_ = AddWindow({.className = "#32769"}, true);
  taskbar_ = AddWindow({.className = "Shell_TrayWnd"}, true);
  stockPen_ = AddObject({.kind = GdiObject::Kind::Pen, .stock = true});
  stockBrush_ = AddObject({.kind = GdiObject::Kind::Brush, .stock = true, .color = 0xFFFFFF});
  stockFont_ = AddObject({.kind = GdiObject::Kind::Font, .stock = true, .font = {"System", -16}});
  stockBitmap_ = AddObject({.kind = GdiObject::Kind::Bitmap,
                            .stock = true,
                            .bitmap = {1, 1, std::vector<std::uint32_t>(1)}});
}

FakePlatform::~FakePlatform() {
  if (!program_.joinable()) return;
  if (exitedByReturn_) {
    program_.join();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    turn_ = Turn::Program;
  }
  turnChanged_.notify_all();
  program_.detach();  // parked for good: it ended its process, or is left waiting
}

// --- Running the program ---

void FakePlatform::Start(std::function<int(platform::Platform&)> programMain) {
  program_ = std::thread([this, programMain] {
    {
      std::unique_lock lock(mutex_);
      turnChanged_.wait(lock, [this] { return turn_ == Turn::Program; });
    }
    int code = programMain(*this);
    exitedByReturn_ = true;
    Finish(code);
  });
  Settle();
}

void FakePlatform::Settle() {
  std::unique_lock lock(mutex_);
  if (exitCode_) return;
  turn_ = Turn::Program;
  turnChanged_.notify_all();
  if (!turnChanged_.wait_for(lock, std::chrono::seconds(30),
                             [this] { return turn_ == Turn::Test; })) {
    ADD_FAILURE() << "the program neither waited for an event nor ended within 30 s";
    std::abort();
  }
}

void FakePlatform::Idle(const char* where) {
  std::unique_lock lock(mutex_);
  waitingIn_ = where;
  turn_ = Turn::Test;
  turnChanged_.notify_all();
  turnChanged_.wait(lock, [this] { return turn_ == Turn::Program; });
  if (abandoned_) {
    lock.unlock();
    ParkForever();
  }
}

void FakePlatform::Finish(int exitCode) {
  std::lock_guard lock(mutex_);
  exitCode_ = exitCode;
  waitingIn_.clear();
  turn_ = Turn::Test;
  turnChanged_.notify_all();
}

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

void FakePlatform::DismissMenu() { Queue({.kind = Kind::MenuDismiss}); }

void FakePlatform::PressF1InMenu() { Queue({.kind = Kind::MenuHelp}); }

void FakePlatform::AnswerMessageBox(int button) {
  Queue({.kind = Kind::BoxAnswer, .answer = button});
}

void FakePlatform::Do(std::function<void()> action) {
  Queue({.kind = Kind::Action, .action = std::move(action)});
}

void FakePlatform::RecreateTaskbar() {
  Do([this] {
    icons_.clear();
    std::uint32_t message = MessageId("TaskbarCreated");
    for (Hwnd hwnd : creationOrder_) {
      const Window& window = windows_.at(hwnd);
      if (window.alive && !window.external && window.params.parent == Hwnd{}) {
        posted_.push_back({hwnd, message, 0, 0});
      }
    }
  });
}

void FakePlatform::TrayMouse(std::uint32_t mouseMessage) {
  Do([this, mouseMessage] {
    if (icons_.size() != 1) {
      ADD_FAILURE() << "expected one tray icon, there are " << icons_.size();
      return;
    }
    const platform::NotifyIconData& icon = icons_.begin()->second;
    posted_.push_back({icon.hWnd, icon.uCallbackMessage, icon.uID, mouseMessage});
  });
}

void FakePlatform::PressHotKey(std::uint32_t modifiers, std::uint32_t vk) {
  Do([this, modifiers, vk] {
    for (const auto& [owner, combination] : hotKeys_) {
      if (combination == std::pair{modifiers, vk}) {
        posted_.push_back({owner.first, WM_HOTKEY, static_cast<std::uintptr_t>(owner.second),
                           static_cast<std::intptr_t>(modifiers | (vk << 16))});
      }
    }
  });
}

void FakePlatform::PressKey(std::uintptr_t vk) {
  Do([this, vk] {
    Hwnd target = focus_ != Hwnd{} ? focus_ : foreground_;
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
    if (std::find(kinds.begin(), kinds.end(), event.kind) != kinds.end()) return event;
    Execute(event);
  }
}

// --- What happened ---

void FakePlatform::Record(std::string call) { calls_.push_back(std::move(call)); }

std::vector<std::string> FakePlatform::CallsTo(
    std::initializer_list<std::string_view> names) const {
  std::vector<std::string> matching;
  for (const std::string& call : calls_) {
    for (std::string_view name : names) {
      if (call.starts_with(std::string(name) + "(")) matching.push_back(call);
    }
  }
  return matching;
}

std::string FakePlatform::Name(Hwnd hwnd) const {
  if (hwnd == Hwnd{}) return "NULL";
  auto found = windows_.find(hwnd);
  return found == windows_.end() ? "?" : found->second.name;
}

platform::Rect FakePlatform::ClientRect(Hwnd hwnd) const {
  const Window& window = windows_.at(hwnd);
  platform::Rect frame = FrameOf(window.params.style);
  return {0, 0, window.params.width - frame.Width(), window.params.height - frame.Height()};
}

const Window* FakePlatform::FindOwnWindow(std::string_view className) const {
  for (Hwnd hwnd : creationOrder_) {
    const Window& window = windows_.at(hwnd);
    if (window.alive && !window.external && window.params.className == className) return &window;
  }
  return nullptr;
}

Hwnd FakePlatform::Handle(std::string_view className) const {
  for (Hwnd hwnd : creationOrder_) {
    const Window& window = windows_.at(hwnd);
    if (window.alive && window.params.className == className) return hwnd;
  }
  return Hwnd{};
}

Hwnd FakePlatform::Handle(std::string_view className, std::string_view title) const {
  for (Hwnd hwnd : creationOrder_) {
    const Window& window = windows_.at(hwnd);
    if (window.alive && window.params.className == className && window.params.title == title) {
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

bool FakePlatform::Shown(Hwnd hwnd) const {
  for (;;) {
    auto found = windows_.find(hwnd);
    if (found == windows_.end() || !found->second.alive || !found->second.visible) return false;
    if (TopLevel(found->second)) return true;
    hwnd = found->second.params.parent;
  }
}

bool FakePlatform::TakesInput(Hwnd hwnd) const {
  for (;;) {
    auto found = windows_.find(hwnd);
    if (found == windows_.end() || !found->second.alive || !found->second.enabled) return false;
    if (TopLevel(found->second)) return true;
    hwnd = found->second.params.parent;
  }
}

// Windows asks for painting only when nothing else is waiting.
Hwnd FakePlatform::NeedingPaint() const {
  for (Hwnd hwnd : creationOrder_) {
    const Window& window = windows_.at(hwnd);
    if (window.needsPaint && !window.external && Shown(hwnd)) return hwnd;
  }
  return Hwnd{};
}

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
      window.params.style = (window.params.style & ~0xFu) | (wParam & 0xF);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// --- Process and module ---

std::string FakePlatform::GetModuleFileNameA(std::uint32_t bufferSize) {
  Record("GetModuleFileNameA(NULL, " + std::to_string(bufferSize) + ")");
  return modulePath.substr(0, bufferSize - 1);
}

std::string FakePlatform::GetEnvironmentVariableA(std::string_view name) {
  Record("GetEnvironmentVariableA(" + Quoted(name) + ")");
  auto found = environment.find(std::string(name));
  return found == environment.end() ? "" : found->second;
}

void FakePlatform::Sleep(std::uint32_t milliseconds) {
  Record("Sleep(" + std::to_string(milliseconds) + ")");
}

void FakePlatform::ExitProcess(std::uint32_t exitCode) {
  Record("ExitProcess(" + std::to_string(exitCode) + ")");
  Finish(static_cast<int>(exitCode));
  ParkForever();
}

platform::Hicon FakePlatform::LoadIconA(std::string_view resourceName) {
  Record("LoadIconA(" + Quoted(resourceName) + ")");
  return platform::Hicon{0x1C0};
}

// --- Windows ---

Hwnd FakePlatform::AddWindow(const platform::WindowParams& params, bool external) {
  Hwnd hwnd{nextHandle_++};
  int count = ++classCount_[params.className];
  std::string name = count == 1 ? params.className : params.className + "#" + std::to_string(count);
  bool visible = (params.style & WS_VISIBLE) != 0;
  windows_[hwnd] = {
      .params = params, .name = name, .visible = visible, .external = external, .needsPaint = visible};
  creationOrder_.push_back(hwnd);
  return hwnd;
}

Hwnd FakePlatform::CreateWindowExA(const platform::WindowParams& params) {
  std::ostringstream call;
  call << "CreateWindowExA(" << params.exStyle << ", " << Quoted(params.className) << ", "
       << Quoted(params.title) << ", " << params.style << ", " << params.x << ", " << params.y << ", "
       << params.width << ", " << params.height << ", " << Name(params.parent) << ")";
  Record(call.str());
  return AddWindow(params, false);
}

bool FakePlatform::DestroyWindow(Hwnd hwnd) {
  Record("DestroyWindow(" + Name(hwnd) + ")");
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
  for (auto it = hotKeys_.begin(); it != hotKeys_.end();) {
    it = it->first.first == hwnd ? hotKeys_.erase(it) : std::next(it);
  }
}

std::intptr_t FakePlatform::Deliver(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) {
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive || found->second.external) return 0;
  if (platform::WindowProc* proc = found->second.params.proc) {
    return proc->WndProc(hwnd, message, wParam, lParam);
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
      windows_.at(hwnd).icon = platform::Hicon{static_cast<std::uintptr_t>(lParam)};
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kScClose) Deliver(hwnd, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

bool FakePlatform::ShowWindow(Hwnd hwnd, int cmdShow) {
  Record("ShowWindow(" + Name(hwnd) + ", " + std::to_string(cmdShow) + ")");
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  bool wasVisible = found->second.visible;
  Show(hwnd, cmdShow);
  return wasVisible;
}

bool FakePlatform::ShowWindowAsync(Hwnd hwnd, int cmdShow) {
  Record("ShowWindowAsync(" + Name(hwnd) + ", " + std::to_string(cmdShow) + ")");
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  Show(hwnd, cmdShow);
  return true;
}

bool FakePlatform::SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                                std::uint32_t flags) {
  std::ostringstream call;
  call << "SetWindowPos(" << Name(hwnd) << ", " << static_cast<std::intptr_t>(insertAfter) << ", "
       << x << ", " << y << ", " << cx << ", " << cy << ", " << flags << ")";
  Record(call.str());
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
  Record("SetWindowTextA(" + Name(hwnd) + ", " + Quoted(text) + ")");
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  found->second.params.title = text;
  return true;
}

bool FakePlatform::SetForegroundWindow(Hwnd hwnd) {
  Record("SetForegroundWindow(" + Name(hwnd) + ")");
  Activate(hwnd);
  return true;
}

// A window that is disabled loses the keyboard focus, its children's too.
bool FakePlatform::EnableWindow(Hwnd hwnd, bool enable) {
  Record("EnableWindow(" + Name(hwnd) + ", " + (enable ? "TRUE" : "FALSE") + ")");
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  bool wasDisabled = !found->second.enabled;
  found->second.enabled = enable;
  if (!enable && Within(focus_, hwnd)) MoveFocus({});
  return wasDisabled;
}

Hwnd FakePlatform::GetDesktopWindow() {
  Record("GetDesktopWindow()");
  return desktop_;
}

Hwnd FakePlatform::FindWindowA(const char* className, const char* windowName) {
  Record("FindWindowA(" + (className ? Quoted(className) : "NULL") + ", " +
         (windowName ? Quoted(windowName) : "NULL") + ")");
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
  Record("GetCursorPos()");
  point = cursor;
  return true;
}

std::uint32_t FakePlatform::RegisterWindowMessageA(std::string_view name) {
  Record("RegisterWindowMessageA(" + Quoted(name) + ")");
  return MessageId(name);
}

bool FakePlatform::ChangeWindowMessageFilterEx(Hwnd hwnd, std::uint32_t message,
                                               std::uint32_t action) {
  Record("ChangeWindowMessageFilterEx(" + Name(hwnd) + ", " + std::to_string(message) + ", " +
         std::to_string(action) + ")");
  return !messageFilterMissing;
}

std::uint32_t FakePlatform::MessageId(std::string_view name) {
  auto [it, added] = registeredMessages_.try_emplace(
      std::string(name), 0xC000 + static_cast<std::uint32_t>(registeredMessages_.size()));
  return it->second;
}

int FakePlatform::GetSystemMetrics(int index) {
  Record("GetSystemMetrics(" + std::to_string(index) + ")");
  if (index == SM_CXSCREEN) return screenWidth;
  if (index == SM_CYSCREEN) return screenHeight;
  if (index == SM_CXICON || index == SM_CYICON) return 32;
  return 0;
}

bool FakePlatform::AdjustWindowRectEx(platform::Rect& rect, std::uint32_t style, bool menu,
                                      std::uint32_t exStyle) {
  std::ostringstream call;
  call << "AdjustWindowRectEx(" << rect.left << ", " << rect.top << ", " << rect.right << ", "
       << rect.bottom << ", " << style << ", " << (menu ? "TRUE" : "FALSE") << ", " << exStyle
       << ")";
  Record(call.str());
  platform::Rect frame = FrameOf(style);
  rect = {rect.left + frame.left, rect.top + frame.top, rect.right + frame.right,
          rect.bottom + frame.bottom};
  return true;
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
  Record("PostMessageA(" + Name(hwnd) + ", " + std::to_string(message) + ", " +
         std::to_string(wParam) + ", " + std::to_string(lParam) + ")");
  auto found = windows_.find(hwnd);
  if (found == windows_.end() || !found->second.alive) return false;
  if (!found->second.external) posted_.push_back({hwnd, message, wParam, lParam});
  return true;
}

std::intptr_t FakePlatform::SendMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                                         std::intptr_t lParam) {
  Record("SendMessageA(" + Name(hwnd) + ", " + std::to_string(message) + ", " +
         std::to_string(wParam) + ", " + std::to_string(lParam) + ")");
  return Deliver(hwnd, message, wParam, lParam);
}

void FakePlatform::PostQuitMessage(int exitCode) {
  Record("PostQuitMessage(" + std::to_string(exitCode) + ")");
  quit_ = exitCode;
}

int FakePlatform::MessageBoxA(Hwnd owner, std::string_view text, std::string_view caption,
                              std::uint32_t type) {
  Record("MessageBoxA(" + Name(owner) + ", " + Quoted(text) + ", " + Quoted(caption) + ", " +
         std::to_string(type) + ")");
  MessageBox box{owner, std::string(text), std::string(caption), type};
  boxes_.push_back(box);
  openBoxes_.push_back(box);
  Event answer = NextFor({Kind::BoxAnswer}, "MessageBoxA");
  openBoxes_.pop_back();
  return answer.answer;
}

// --- Menus ---

Hmenu FakePlatform::CreatePopupMenu() {
  Record("CreatePopupMenu()");
  Hmenu menu{nextHandle_++};
  menus_[menu];
  return menu;
}

bool FakePlatform::AppendMenuA(Hmenu menu, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                               std::string_view text) {
  Record("AppendMenuA(menu, " + std::to_string(flags) + ", " +
         ((flags & MF_POPUP) ? std::string("submenu") : std::to_string(idOrSubmenu)) + ", " +
         Quoted(text) + ")");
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
  Record("TrackPopupMenu(menu, " + std::to_string(flags) + ", " + std::to_string(x) + ", " +
         std::to_string(y) + ", " + Name(owner) + ")");
  lastMenu_ = View(menu);
  Event event = NextFor({Kind::MenuChoice, Kind::MenuDismiss, Kind::MenuHelp}, "TrackPopupMenu");
  while (event.kind == Kind::MenuHelp) {
    Deliver(owner, WM_HELP, 0, 0);
    event = NextFor({Kind::MenuChoice, Kind::MenuDismiss, Kind::MenuHelp}, "TrackPopupMenu");
  }
  if (event.kind == Kind::MenuDismiss) return 0;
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
  return static_cast<int>(level->id);
}

bool FakePlatform::DestroyMenu(Hmenu menu) {
  Record("DestroyMenu(menu)");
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

// --- Session, power and programs ---

bool FakePlatform::ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
  Record("ExitWindowsEx(" + std::to_string(flags) + ", " + std::to_string(reserved) + ")");
  return true;
}

bool FakePlatform::SetSystemPowerState(int fSuspend, int fForce) {
  Record("SetSystemPowerState(" + std::to_string(fSuspend) + ", " + std::to_string(fForce) + ")");
  return !suspendRefused;
}

bool FakePlatform::EnableShutdownPrivilege() {
  Record("EnableShutdownPrivilege()");
  return true;
}

std::uint32_t FakePlatform::WinExec(std::string_view cmdLine, int cmdShow) {
  Record("WinExec(" + Quoted(cmdLine) + ", " + std::to_string(cmdShow) + ")");
  auto found = winExecResults.find(std::string(cmdLine));
  return found == winExecResults.end() ? 33 : found->second;
}

std::intptr_t FakePlatform::ShellExecuteA(Hwnd hwnd, const char* operation, const char* file,
                                          const char* parameters, const char* directory,
                                          int showCmd) {
  Record("ShellExecuteA(" + Name(hwnd) + ", " + QuotedOrNull(operation) + ", " +
         QuotedOrNull(file) + ", " + QuotedOrNull(parameters) + ", " + QuotedOrNull(directory) +
         ", " + std::to_string(showCmd) + ")");
  return shellExecuteResult;
}

// --- Notification area, hot keys, help ---

bool FakePlatform::Shell_NotifyIconA(std::uint32_t message, const platform::NotifyIconData& data) {
  const char* names[] = {"NIM_ADD", "NIM_MODIFY", "NIM_DELETE"};
  Record("Shell_NotifyIconA(" + std::string(message < 3 ? names[message] : "?") + ", " +
         Name(data.hWnd) + ", " + std::to_string(data.uID) + ", " + std::to_string(data.uFlags) +
         ", " + std::to_string(data.uCallbackMessage) + ", " +
         std::to_string(static_cast<std::uintptr_t>(data.hIcon)) + ", " + Quoted(data.szTip) +
         ")");
  std::pair key{data.hWnd, data.uID};
  if (message == NIM_ADD) {
    if (!taskbarPresent || icons_.contains(key)) return false;
    icons_[key] = data;
    return true;
  }
  if (message == NIM_DELETE) return icons_.erase(key) > 0;
  return false;
}

bool FakePlatform::RegisterHotKey(Hwnd hwnd, int id, std::uint32_t modifiers, std::uint32_t vk) {
  Record("RegisterHotKey(" + Name(hwnd) + ", " + std::to_string(id) + ", " +
         std::to_string(modifiers) + ", " + std::to_string(vk) + ")");
  std::pair combination{modifiers, vk};
  if (heldHotKeys.contains(combination)) return false;
  for (const auto& [owner, held] : hotKeys_) {
    if (held == combination || owner == std::pair{hwnd, id}) return false;
  }
  hotKeys_[{hwnd, id}] = combination;
  return true;
}

bool FakePlatform::UnregisterHotKey(Hwnd hwnd, int id) {
  Record("UnregisterHotKey(" + Name(hwnd) + ", " + std::to_string(id) + ")");
  return hotKeys_.erase({hwnd, id}) > 0;
}

bool FakePlatform::WinHelpA(Hwnd hwnd, std::string_view helpFile, std::uint32_t command,
                            std::uintptr_t data) {
  Record("WinHelpA(" + Name(hwnd) + ", " + Quoted(helpFile) + ", " + std::to_string(command) +
         ", " + std::to_string(data) + ")");
  return true;
}

// --- Registry ---

std::string FakePlatform::KeyName(Hkey key) const {
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  auto found = openKeys_.find(key);
  return found == openKeys_.end() ? "?" : Quoted(keys_.at(found->second).spelling);
}

bool FakePlatform::WriteDenied(const std::string& lowerPath) const {
  for (const std::string& denied : deniedKeys_) {
    if (denied.empty() || lowerPath == denied || lowerPath.starts_with(denied + "\\")) return true;
  }
  return false;
}

long FakePlatform::OpenOrCreate(std::string_view subKey, bool create, Hkey& result) {
  std::string lower = Lower(subKey);
  if (!keys_.contains(lower)) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    // Every missing key along the path comes into being, where creating is allowed.
    std::string path;
    std::string spelling;
    std::istringstream parts{std::string(subKey)};
    for (std::string part; std::getline(parts, part, '\\');) {
      spelling += (spelling.empty() ? "" : "\\") + part;
      path = Lower(spelling);
      if (keys_.contains(path)) continue;
      if (WriteDenied(path)) return ERROR_ACCESS_DENIED;
      keys_[path].spelling = spelling;
    }
  }
  if (WriteDenied(lower)) return ERROR_ACCESS_DENIED;
  result = Hkey{nextHandle_++};
  openKeys_[result] = lower;
  return ERROR_SUCCESS;
}

long FakePlatform::RegCreateKeyExA(Hkey root, std::string_view subKey, std::uint32_t options,
                                   std::uint32_t access, Hkey& result) {
  Record("RegCreateKeyExA(" + KeyName(root) + ", " + Quoted(subKey) + ", " +
         std::to_string(options) + ", " + std::to_string(access) + ")");
  return OpenOrCreate(subKey, true, result);
}

long FakePlatform::RegOpenKeyExA(Hkey root, std::string_view subKey, std::uint32_t access,
                                 Hkey& result) {
  Record("RegOpenKeyExA(" + KeyName(root) + ", " + Quoted(subKey) + ", " +
         std::to_string(access) + ")");
  return OpenOrCreate(subKey, false, result);
}

long FakePlatform::RegQueryValueExA(Hkey key, std::string_view valueName, std::uint32_t& type,
                                    std::uint32_t& size) {
  Record("RegQueryValueExA(" + KeyName(key) + ", " + Quoted(valueName) + ")");
  auto open = openKeys_.find(key);
  if (open == openKeys_.end()) return 6;  // ERROR_INVALID_HANDLE
  const auto& values = keys_.at(open->second).values;
  auto found = values.find(Lower(valueName));
  if (found == values.end()) return ERROR_FILE_NOT_FOUND;
  type = found->second.type;
  size = static_cast<std::uint32_t>(found->second.data.size());
  return ERROR_SUCCESS;
}

long FakePlatform::RegSetValueExA(Hkey key, std::string_view valueName, std::uint32_t type,
                                  const char* data, std::uint32_t size) {
  std::string bytes(data, size);
  Record("RegSetValueExA(" + KeyName(key) + ", " + Quoted(valueName) + ", " +
         std::to_string(type) + ", " + Quoted(bytes.c_str()) + ", " + std::to_string(size) + ")");
  auto open = openKeys_.find(key);
  if (open == openKeys_.end()) return 6;
  keys_.at(open->second).values[Lower(valueName)] = {type, bytes};
  return ERROR_SUCCESS;
}

long FakePlatform::RegDeleteValueA(Hkey key, std::string_view valueName) {
  Record("RegDeleteValueA(" + KeyName(key) + ", " + Quoted(valueName) + ")");
  auto open = openKeys_.find(key);
  if (open == openKeys_.end()) return 6;
  return keys_.at(open->second).values.erase(Lower(valueName)) ? ERROR_SUCCESS
                                                                : ERROR_FILE_NOT_FOUND;
}

long FakePlatform::RegCloseKey(Hkey key) {
  Record("RegCloseKey(" + KeyName(key) + ")");
  return openKeys_.erase(key) ? ERROR_SUCCESS : 6;
}

bool FakePlatform::KeyExists(const std::string& path) const { return keys_.contains(Lower(path)); }

std::optional<RegValue> FakePlatform::Value(const std::string& path,
                                            const std::string& name) const {
  auto key = keys_.find(Lower(path));
  if (key == keys_.end()) return std::nullopt;
  auto value = key->second.values.find(Lower(name));
  if (value == key->second.values.end()) return std::nullopt;
  return value->second;
}

void FakePlatform::SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                            const std::string& data) {
  std::string spelling;
  std::istringstream parts{path};
  for (std::string part; std::getline(parts, part, '\\');) {
    spelling += (spelling.empty() ? "" : "\\") + part;
    keys_[Lower(spelling)].spelling = spelling;
  }
  keys_[Lower(path)].values[Lower(name)] = {type, data};
}

void FakePlatform::DenyWriteAccess(const std::string& path) { deniedKeys_.insert(Lower(path)); }

}  // namespace fake
