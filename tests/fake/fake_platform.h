// The recording platform: a headless stand-in for Windows that keeps state (windows, registry,
// tray icons, hot keys, message boxes, menus, keyboard focus, and bitmaps, windows and the screen
// as pixels), records every call the program makes in order as text, answers with scripted
// results, and feeds every message loop of the program from one event queue that the test fills.
//
// The program runs on a thread of its own. The test's events happen one at a time while the
// program waits for input (WaitMessage, a message box, a pop-up menu); when it waits and the queue
// is empty, it stops and the test goes on: the test looks at the state, queues more events and
// lets the program run again with Settle(). The loop primitives (PeekMessageA, WaitMessage,
// TranslateMessage, DispatchMessageA, DefWindowProcA) are not recorded.
//
// Drawing follows GDI's rules where the program relies on them: a line stops one pixel short of
// its end; a dotted pen draws 3 pixels on, 3 off, the gaps in the background colour when the
// background mode is OPAQUE and untouched when it is TRANSPARENT. Text is recorded, not drawn.
// The system's BUTTON class is played too: a click gives it the focus, and a click, or Space while
// it has the focus, sends BN_CLICKED to its parent; with BS_NOTIFY it reports getting and losing
// the focus (BN_SETFOCUS, BN_KILLFOCUS), and BM_SETSTYLE changes its type; a screen reader's
// question for its object goes to the program first. Windows that need
// painting get WM_PAINT when nothing else is queued, and activation moves with SetForegroundWindow,
// ShowWindow and hiding. A message box is a window of the system's, owned by the window the
// program names: it takes the foreground and the keys (Enter, Esc or Space answers it), its owner
// takes no input meanwhile, and when it closes the owner is enabled and activated again. A window
// with a caption has Windows 2000's frame around its client area: 3
// pixels on each side and a caption 19 pixels high; default handling turns the close box's command
// into WM_CLOSE.
//
// It is one class behind this header, its functions filed by concern: fake_platform.cpp runs the
// program and hands over between the two threads and keeps the call log; fake_windows.cpp the
// windows, activation, focus, the BUTTON class and the test's input; fake_messages.cpp the event
// queue, the message loop, message boxes and menus; fake_gdi.cpp device contexts, GDI objects and
// text, and fake_pixels.cpp what they draw; fake_registry.cpp the registry; fake_shell.cpp tray
// icons, hot keys, help, programs, the session and power. The state of the registry, of GDI and
// of the shell is declared in their own headers.
#pragma once

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fake/fake_gdi.h"
#include "fake/fake_registry.h"
#include "fake/fake_shell.h"
#include "platform/platform.h"

namespace fake {

struct Window {
  platform::WindowParams params;
  std::string name;  // the class name, with #2, #3, ... for later windows of the same class
  bool alive = true;
  bool visible = false;
  bool enabled = true;
  bool external = false;  // another program's window
  int lastShow = -1;
  int activated = 0;  // when it was last activated, which brings a window to the top
  bool needsPaint = false;
  Surface surface;              // what the program painted into its client area
  platform::Hfont font{};       // from WM_SETFONT
  platform::Hicon icon{};       // from WM_SETICON, ICON_BIG
  platform::Hicon smallIcon{};  // from WM_SETICON, ICON_SMALL
  int dpi = 96;                 // what Windows draws it at: its monitor's when made, ChangeDpi's
};

struct MenuEntry {
  std::uint32_t flags = 0;
  std::uintptr_t id = 0;
  std::string text;
  std::vector<MenuEntry> items;  // the sub-menu's entries
};

struct MessageBox {
  platform::Hwnd owner;
  platform::Hwnd window;  // the box's own, the system's: it is no window of the program
  std::string text;
  std::string caption;
  std::uint32_t type = 0;
};

class FakePlatform final : public platform::Platform {
 public:
  FakePlatform();
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // --- Script: what the system answers ---
  std::string modulePath = "C:\\Program Files\\Dusktray\\Dusktray.exe";
  std::map<std::string, std::string> environment{{"ComSpec", "C:\\WINDOWS\\system32\\cmd.exe"}};
  std::string systemDirectory = "C:\\WINDOWS\\system32";
  // What IsWow64Process answers: a 32-bit Windows; none: the call is missing or fails.
  std::optional<bool> wow64 = false;
  // Wow64DisableWow64FsRedirection fails, as it does where kernel32 has none.
  bool redirectionStays = false;
  // The value Wow64DisableWow64FsRedirection gives, for its revert.
  static constexpr std::uintptr_t kRedirection = 0x64;
  static constexpr std::uint32_t kArchive = 0x20;  // FILE_ATTRIBUTE_ARCHIVE: a plain file
  // The files and folders there are, by path as the program asks for it: their attributes.
  std::map<std::string, std::uint32_t> fileAttributes{
      {"C:\\WINDOWS\\system32\\CONTROL.EXE", kArchive},
      {"C:\\WINDOWS\\system32\\command.com", kArchive},
      {"C:\\WINDOWS\\system32\\cmd.exe", kArchive}};
  // The folders SearchPathA looks in, in order: as Windows' search path gives them, the program's,
  // the system folder, the Windows folder (and PATH's, which the double leaves out). Folders are
  // found as files are.
  std::vector<std::string> searchPath{"C:\\Program Files\\Dusktray", "C:\\WINDOWS\\system32",
                                      "C:\\WINDOWS"};
  // What GetVersion reports: Windows 2000 (5.0, build 2195), whose WinHelp opens the help file.
  // user32 follows it: ChangeWindowMessageFilter from Vista on, ChangeWindowMessageFilterEx from
  // Windows 7 on.
  platform::Version windowsVersion = platform::Version(5, 0, 2195);
  // GetVersion's top bit: Windows 95, 98 or Me, which report no build number there.
  bool windows9x = false;
  // shell32's DllGetVersion: Windows 2000's; none, as before 4.71.
  std::optional<platform::Version> shellVersion = platform::Version(5, 0, 3900);
  // GetPwrCapabilities' sleep states; none: the call is missing or fails.
  std::optional<platform::PowerCapabilities> powerCapabilities =
      platform::PowerCapabilities{.SystemS1 = true, .SystemS3 = true};
  // What GetTickCount reports; Sleep adds its wait.
  std::uint32_t tickCount = 0;
  // The primary monitor's size; its top-left corner is 0, 0.
  int screenWidth = 1024;
  int screenHeight = 768;
  // The monitors beside the primary one, in screen coordinates; the desk (the virtual screen) is
  // the smallest rectangle round them all. Where no monitor shows the desk, the screen's pixels
  // are kNoMonitor.
  std::vector<platform::Rect> otherMonitors;
  static constexpr std::uint32_t kNoMonitor = 0xFF00FF;
  // As a system before Windows 98 does: 0 for the virtual screen, whatever the monitors.
  bool virtualScreenMissing = false;
  // As Windows 95 and NT 4 do: no EnumDisplayMonitors, and 0 for the monitor count and the virtual
  // screen.
  bool monitorsUnknown = false;
  platform::Point cursor{900, 740};
  // Where the shell places the program's icon, the point it gives with a keyboard notification
  // in version 4.
  platform::Point iconAnchor{1000, 752};
  bool suspendRefused = false;
  // The screen's pixels (0x00RRGGBB) in screen coordinates, taken when the program first reads the
  // screen at a size.
  std::function<std::uint32_t(int x, int y)> screenContent = DefaultScreen;
  static std::uint32_t DefaultScreen(int x, int y);  // never black
  // GetWindowDC of the desktop window gives null.
  bool desktopDcRefused = false;
  // Bitmaps of more pixels than this cannot be made: there is no memory for them.
  std::int64_t largestBitmap = INT64_MAX;
  // The registry has no room left: a key opens, but no value can be written into it.
  bool registryFull = false;
  // The system's DPI, the primary monitor's at sign-in: the screen's LOGPIXELSY, and the metrics
  // of GetSystemMetrics.
  int pixelsPerInch = 96;
  // Each monitor's DPI now, in the order of Monitors(), as Windows gives them to a per-monitor
  // aware program; a monitor not listed is at pixelsPerInch.
  std::vector<int> monitorDpis;
  // Windows runs the program system-aware, as every Windows before 10 1703 does: it draws every
  // window at the system's DPI, and those of the per-monitor calls it has answer that DPI for
  // every monitor and window.
  bool systemAware = false;
  // As Windows before 10 1607 (and 8.1 for GetDpiForMonitor): none of the per-monitor calls, and
  // the program system-aware.
  bool perMonitorCallsMissing = false;
  // What SPI_GETHIGHCONTRAST reports; HCF_HIGHCONTRASTON is a contrast theme in force.
  std::uint32_t highContrastFlags = 0;
  // The system's colours by index (COLOR_BTNFACE, ...), as COLORREFs: Windows 2000's standard
  // scheme, or a contrast theme's; an index not here is black.
  std::map<int, platform::ColorRef> sysColors = StandardColors();
  // GetCharABCWidthsA's C width by character, as a TrueType font reports it: negative where the
  // ink reaches beyond the advance; 0 for every other character.
  std::map<char, int> charTrailingWidths;
  static std::map<int, platform::ColorRef> StandardColors();
  bool taskbarPresent = true;
  std::intptr_t shellExecuteResult = 42;
  // Combinations another program holds: (modifiers, virtual key).
  std::set<std::pair<std::uint32_t, std::uint32_t>> heldHotKeys;
  // CreateWindowExA, GetDC, BeginPaint, CreatePen, CreateFontA, LoadImageA, MessageBoxA,
  // SystemParametersInfoA, LresultFromObject and the per-monitor DPI calls whose recorded text
  // begins with a key fail as Windows fails them, with a null handle (a box: 0 and no box;
  // SystemParametersInfoA: FALSE; LresultFromObject: 0, as where oleacc is missing; a DPI call: 0
  // or false, as where it is missing), once as many matching calls as the value
  // says have succeeded: for good, or as many times as it says next, after which the calls succeed
  // again.
  struct Failing {
    static constexpr int kForGood = INT_MAX;
    Failing(int successes, int failures = kForGood) : successes(successes), failures(failures) {}
    int successes;
    int failures;
  };
  std::map<std::string, Failing> failingCalls;
  // Shell_NotifyIconA calls whose recorded text begins with a key time out, counted as above: the
  // shell does what they ask, and the call answers FALSE.
  std::map<std::string, Failing> timingOutCalls;

  // --- Running the program ---
  void Start(std::function<int(platform::Platform&)> programMain);
  // Lets the program run until it waits for an event again or ends.
  void Settle();
  bool Ended() const { return exitCode_.has_value(); }
  std::optional<int> ExitCode() const { return exitCode_; }
  // Where the program waits: "WaitMessage", "MessageBoxA" or "TrackPopupMenu".
  const std::string& WaitingIn() const { return waitingIn_; }

  // --- Events, taken by whichever message loop of the program runs next ---
  void Post(platform::Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam = 0,
            std::intptr_t lParam = 0);
  // Windows asks every top-level window of the program whether the session may end, then tells
  // each whether it ends; `othersAgree` false is another program refusing after this one agreed.
  void EndSession(bool othersAgree = true);
  // Chooses an item of the open pop-up menu by its captions, e.g. {"Options", "Show Warnings"}.
  void ChooseMenu(std::vector<std::string> path);
  // The user closes the menu without a choice: by clicking elsewhere, or with Esc, which is still
  // down when the menu has returned.
  void DismissMenu(bool escape = false);
  // F1 while the pop-up menu is open: the menu sends WM_HELP to its owner and stays open.
  void PressF1InMenu();
  void AnswerMessageBox(int button = 1);
  // Runs `action` on the program's thread when the event is reached.
  void Do(std::function<void()> action);
  // "TaskbarCreated" is broadcast: after Explorer restarted, with the icons gone; after it rebuilt
  // its notification area (the primary display's scaling changed, a remote session connected),
  // with every icon still there, where an add fails as under Wine.
  void RecreateTaskbar(bool iconsKept = false);
  // Windows sends the message to every top-level window of the program, as it does when a
  // setting (WM_SETTINGCHANGE with the SPI_ action) or the colours (WM_SYSCOLORCHANGE) change.
  void Broadcast(std::uint32_t message, std::uintptr_t wParam = 0);
  // The mouse over the program's tray icon (WM_LBUTTONUP, WM_RBUTTONUP, ...), reported as the
  // shell does in the icon's version: from version 3 on a left button release is followed by
  // NIN_SELECT and a right one by WM_CONTEXTMENU; version 4 gives the cursor's point with each.
  void TrayMouse(std::uint32_t mouseMessage);
  // The keyboard on the icon, from version 3 on: NIN_KEYSELECT for Enter or Space (twice from
  // Windows 10 on), WM_CONTEXTMENU for Shift+F10 or the Applications key; version 4 gives the
  // icon's point with each.
  void TrayKey(std::uint32_t notification);
  // A hot-key press: posted to the window that registered the combination, if any.
  void PressHotKey(std::uint32_t modifiers, std::uint32_t vk);
  // A key goes down and up in the window with the keyboard focus, or the active one when none
  // has it.
  void PressKey(std::uintptr_t vk);
  // A left click on the window at a point of its client area: the button goes down and up.
  void Click(platform::Hwnd hwnd, platform::Point at = {});
  // A click on the close box in the window's title bar.
  void CloseBox(platform::Hwnd hwnd);
  // The user drags the window by its title bar until its top-left corner is at `to`.
  void Drag(platform::Hwnd hwnd, platform::Point to);
  // The window has come to a monitor of another scale, or its monitor's scale changed: Windows
  // draws it at `dpi` from now on and sends it WM_DPICHANGED with the rectangle it suggests.
  void ChangeDpi(platform::Hwnd hwnd, int dpi, platform::Rect suggested);
  // What Windows 10 1703 and later send first: the window asked its size at `dpi`
  // (WM_GETDPISCALEDSIZE with its size scaled by the ratio of the DPIs), drawn at its old DPI
  // still. `answer` gets the size it answers once the program has settled, none where it leaves
  // the scaling to Windows.
  void AskDpiScaledSize(platform::Hwnd hwnd, int dpi, std::optional<platform::Size>& answer);
  // The user changed the monitors' scales to these DPIs (as monitorDpis): Windows draws each
  // top-level window of the program at its monitor's from now on, and sends nothing by itself.
  void ScaleMonitors(std::vector<int> dpis);
  // A screen reader asks the window for its client area's object (WM_GETOBJECT for
  // OBJID_CLIENT), as AccessibleObjectFromWindow does; ReadAloud then gives what it got. Any
  // window can be asked, a BUTTON's too.
  void ReadAccessible(platform::Hwnd hwnd);
  // A screen reader does the default action of the object at `place` in the window's tree, as
  // the real platform's object passes it on: WM_ACCESSIBLEACTION posted to the window.
  void AccessibleAction(platform::Hwnd hwnd, std::size_t place);

  // --- What happened ---
  // The tree of the object the window answered the last ReadAccessible with, whole: one that
  // LresultFromObject made (its call names the object's place), or none, where the window left
  // it to its standard object.
  std::optional<platform::AccessibleObject> ReadAloud(platform::Hwnd hwnd) const;
  const std::vector<std::string>& Calls() const { return calls_; }
  // The recorded calls to the named functions, in order.
  std::vector<std::string> CallsTo(std::initializer_list<std::string_view> names) const;
  void ClearCalls() { calls_.clear(); }

  // The program's first living window of the class, with this title where one is given; null
  // when there is none.
  platform::Hwnd Handle(std::string_view className,
                        std::optional<std::string_view> title = std::nullopt) const;
  const Window& WindowOf(platform::Hwnd hwnd) const { return windows_.at(hwnd); }
  platform::Hwnd Foreground() const { return foreground_; }
  // Whether Windows keeps `upper` above `lower`: an owned window is above its owners; a topmost
  // window, or one owned by a topmost window, is above every other; otherwise the one activated
  // last is on top.
  bool Above(platform::Hwnd upper, platform::Hwnd lower) const;
  platform::Hwnd Focus() const { return focus_; }
  platform::Hwnd Capture() const { return capture_; }
  // The client area's size: the window's, less its frame.
  platform::Rect ClientRect(platform::Hwnd hwnd) const;

  // Drawing.
  // The desk: every monitor's pixels, from the desk's top-left corner.
  const Surface& Screen();
  std::vector<platform::Rect> Monitors() const;  // the primary first
  platform::Rect Desk() const;
  const Surface& BitmapSurface(platform::Hbitmap bitmap) const;
  // The sizes of the bitmaps that have not been deleted, the stock one aside.
  std::vector<std::pair<int, int>> Bitmaps() const;
  int GdiObjectCount() const;  // not deleted, stock objects aside
  int DcCount() const;         // neither released nor deleted
  const std::vector<DrawnText>& Texts() const { return gdi_.texts; }
  // What a font that has not been deleted was made as.
  std::optional<platform::Font> FontOf(platform::Hfont font) const;

  const std::map<std::pair<platform::Hwnd, std::uint32_t>, platform::NotifyIconData>& TrayIcons()
      const {
    return shell_.icons;
  }
  // A loaded icon as the call log names it: "MAINICON 16x16".
  std::string IconName(platform::Hicon icon) const;
  const MenuEntry& LastMenu() const { return lastMenu_; }
  const std::vector<MessageBox>& OpenMessageBoxes() const { return openBoxes_; }
  const std::vector<MessageBox>& MessageBoxes() const { return boxes_; }
  // Hot keys registered by the program: (window, id) -> (modifiers, virtual key).
  const std::map<std::pair<platform::Hwnd, int>, std::pair<std::uint32_t, std::uint32_t>>& HotKeys()
      const {
    return shell_.hotKeys;
  }

  // Registry under HKEY_LOCAL_MACHINE; paths as the program writes them.
  bool KeyExists(const std::string& path) const;
  std::optional<RegValue> Value(const std::string& path, const std::string& name) const;
  void SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                const std::string& data);
  // Another program deletes the value (an uninstall, the user in another tool).
  void DeleteValue(const std::string& path, const std::string& name);
  // Full access to the key and every key below it is refused ("" for the whole root).
  void DenyWriteAccess(const std::string& path);
  // A failing Windows: RegCreateKeyExA refuses the key, which RegOpenKeyExA still opens.
  void RefuseCreate(const std::string& path);
  int OpenKeyCount() const { return static_cast<int>(registry_.open.size()); }

  // --- platform::Platform ---
#define PLATFORM_CALL(result, name, parameters) result name parameters override;
#include "platform/calls.h"

 private:
  // The event queue and the hand-over (fake_messages.cpp, fake_platform.cpp).
  enum class Kind { Posted, EndSession, MenuChoice, MenuDismiss, MenuHelp, BoxAnswer, Action };
  struct Event {
    Kind kind;
    platform::Msg msg;
    std::vector<std::string> path;
    int answer = 0;
    bool flag = false;
    std::function<void()> action;
  };
  // Every call goes into the log as the tests write the calls they expect:
  // Record(Call("ShowWindow", Name(hwnd), cmdShow)), with Name for windows and Quoted for the text
  // that the call quotes.
  void Record(std::string call);
  bool Fails(const std::string& call);  // records the call
  // Whether a matching entry of `calls` says this call fails, counting it.
  static bool Scripted(std::map<std::string, Failing>& calls, const std::string& call);
  void Idle(const char* where);
  void Finish(int exitCode);
  void Queue(Event event);
  void Execute(Event& event);
  void RunEndSession(bool othersAgree);
  // Waits, handling everything else meanwhile, for the next event of the given kind.
  Event NextFor(std::initializer_list<Kind> kinds, const char* where);
  MenuEntry View(platform::Hmenu menu) const;
  // The shell's notification of an event on the icon, in the icon's version.
  void Notify(const platform::NotifyIconData& icon, std::uint32_t event, platform::Point at);
  // What the shell does for Shell_NotifyIconA, and whether it did it.
  bool NotifyIcon(std::uint32_t message, const platform::NotifyIconData& data);
  const platform::NotifyIconData* OnlyIcon() const;
  bool FreeMenu(platform::Hmenu menu);

  // Windows (fake_windows.cpp).
  std::string Name(platform::Hwnd hwnd) const;
  platform::Hwnd AddWindow(const platform::WindowParams& params, bool external);
  std::intptr_t Deliver(platform::Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam);
  std::uint32_t MessageId(std::string_view name);
  bool Topmost(platform::Hwnd hwnd) const;  // the window or one of its owners
  bool TopLevel(const Window& window) const {
    return !(window.params.style & platform::win::WS_CHILD);
  }
  bool Within(platform::Hwnd hwnd,
              platform::Hwnd ancestor) const;  // the window itself or a descendant
  bool Shown(platform::Hwnd hwnd) const;       // visible, and so are its parents
  bool TakesInput(platform::Hwnd hwnd) const;  // enabled, and so are its parents
  // The window and each parent up to its top-level window are alive and have `flag` set.
  bool UpToTopLevel(platform::Hwnd hwnd, bool Window::*flag) const;
  platform::Hwnd NeedingPaint() const;
  int MonitorDpi(platform::Point at) const;  // of the monitor holding the point, else the primary
  void Show(platform::Hwnd hwnd, int cmdShow);
  void Activate(platform::Hwnd hwnd);
  void MarkForPaint(platform::Hwnd hwnd);
  void MoveFocus(platform::Hwnd hwnd);
  void NotifyParent(platform::Hwnd button, std::uint32_t code);
  void Destroy(platform::Hwnd hwnd);
  std::intptr_t ButtonProc(platform::Hwnd hwnd, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam);

  // GDI (fake_gdi.cpp, fake_pixels.cpp) and the registry (fake_registry.cpp).
  platform::Hgdiobj AddObject(GdiObject object);
  platform::Hdc AddDc(DeviceContext dc);
  Surface* Target(platform::Hdc dc);
  long OpenOrCreate(std::string_view subKey, bool create, bool write, platform::Hkey& result);

  std::vector<std::string> calls_;
  std::uintptr_t nextHandle_ = 0x100;  // one numbering for every kind of handle

  std::map<platform::Hwnd, Window> windows_;
  std::vector<platform::Hwnd> creationOrder_;
  std::map<std::string, int> classCount_;
  platform::Hwnd desktop_{};
  platform::Hwnd taskbar_{};
  platform::Hwnd foreground_{};
  platform::Hwnd focus_{};
  platform::Hwnd capture_{};
  int activations_ = 0;
  // The trees of the objects LresultFromObject made, by the result it gave; what each window
  // answered a screen reader with.
  std::map<std::intptr_t, platform::AccessibleObject> madeObjects_;
  std::map<platform::Hwnd, platform::AccessibleObject> readAloud_;

  std::deque<Event> events_;
  std::deque<platform::Msg> posted_;
  std::optional<int> quit_;
  std::map<std::string, std::uint32_t> registeredMessages_;

  std::map<platform::Hmenu, std::vector<MenuEntry>> menus_;
  std::map<platform::Hmenu, std::vector<platform::Hmenu>> submenus_;
  MenuEntry lastMenu_;
  bool escapeDown_ = false;
  std::vector<MessageBox> boxes_;
  std::vector<MessageBox> openBoxes_;

  Registry registry_;
  Gdi gdi_;
  Shell shell_;

  // The hand-over between the test's thread and the program's.
  enum class Turn { Test, Program };
  std::mutex mutex_;
  std::condition_variable turnChanged_;
  Turn turn_ = Turn::Test;
  bool abandoned_ = false;
  bool parked_ = false;  // the abandoned program has let go of the double
  std::string waitingIn_;
  std::optional<int> exitCode_;
  bool exitedByReturn_ = false;
  std::thread program_;
};

}  // namespace fake
