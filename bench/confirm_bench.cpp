// The confirmation screen's costs on the real platform; bench/confirm.py runs it under Wine at
// several display sizes and reads what it prints, one tab-separated record a run.
//
//   confirm_bench snapshot RUNS   "snapshot CAPTURE-MS SNAPSHOT-MS READ-US": the desktop's capture
//                                 alone against FormCreate's whole snapshot with the dimming pass,
//                                 into the screen's own bitmap, alternately; and one read of the
//                                 display's size, which FormCreate makes once for all its steps
//   confirm_bench show RUNS       "show BARE-MS SCREEN-MS": a bare full-screen form shown modally
//                                 against ShutDown's handler, the menu item's OnClick, each until
//                                 every window of the program is painted, alternately first and
//                                 each from an idle program; the first run creates the windows
//   confirm_bench memory 1        "memory PIXEL-BYTES BEFORE-BYTES AFTER-BYTES": the bytes of the
//                                 snapshot's bitmap, and the process's resident memory (its
//                                 working set) before and after the screen is created, which
//                                 takes the snapshot
//   confirm_bench parts RUNS      "parts N BARE-MS FORM-MS": the same, the bare form against the
//                                 forms with the screen's first N parts (1 to 5: the snapshot,
//                                 the panel, the title with the sign, the buttons, the focus
//                                 taken while it is shown) and, as N 6, against the screen, all
//                                 in turn within each run, to tell what each part adds
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_form.h"
#include "confirm/confirm_screen.h"
#include "forms/application.h"
#include "platform/win32/win32_platform.h"
#include "system/session.h"

// After the portable headers: their constants share the Windows names.
#include <windows.h>
// GetProcessMemoryInfo; it needs <windows.h> before it.
#include <psapi.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

// Stops the clock when the message loop first finds nothing to do: Windows asks for painting only
// when no other message waits, so by then every window has been painted. The form is then closed.
class BenchPlatform final : public platform::Win32Platform {
 public:
  void StopWhenIdle(forms::TForm* form) { form_ = form; }
  Clock::time_point stopped;

  bool WaitMessage() override {
    if (!form_) return Win32Platform::WaitMessage();
    ::GdiFlush();
    stopped = Clock::now();
    PostMessageA(form_->Handle(), WM_CLOSE, 0, 0);
    form_ = nullptr;
    return true;
  }

 private:
  forms::TForm* form_ = nullptr;
};

// What the confirmation screen is measured against: a form as large as the screen, topmost and
// placed like it (maximised over one monitor, over the whole desk of several), painted in one
// colour.
class TBareForm : public forms::TForm {
 public:
  explicit TBareForm(forms::TComponent* AOwner) : TForm(AOwner, "TBareForm") {
    using namespace forms;
    FormStyle = fsStayOnTop;
    Color = clBlack;
    const bool several = Screen::MonitorCount() > 1;
    WindowState = several ? wsNormal : wsMaximized;
    const TRect desk =
        several ? Screen::DesktopRect() : TRect{0, 0, Screen::Width(), Screen::Height()};
    SetBounds(desk.left, desk.top, desk.Width(), desk.Height());
  }
};

// The bare form with the confirmation screen's first `Parts` parts, made from the screen's own
// layout: the snapshot (a copy of the screen's), the panel window, the title strip as the ShutDown
// command sets it, the warning sign and the empty label on it, the two buttons (which do nothing),
// and the focus that the screen takes as it is shown.
template <int Parts>
class TPartsForm : public TBareForm {
 public:
  explicit TPartsForm(forms::TComponent* AOwner) : TBareForm(AOwner) {
    using namespace forms;
    const TForm3::Layout& screen = TForm3::kLayout;
    Color = clNone;
    auto* snapshot = new TImage(this, this, screen.Image2);
    TBitmap* bitmap = snapshot->Picture.Bitmap();
    TBitmap* source = Form3->Image2->Picture.Bitmap();
    bitmap->SetWidth(source->Width());
    bitmap->SetHeight(source->Height());
    TRect all{0, 0, source->Width(), source->Height()};
    bitmap->Canvas()->CopyRect(all, *source->Canvas(), all);
    if constexpr (Parts >= 2) {
      auto* panel = new TPanel(this, this, screen.Panel1);
      if constexpr (Parts >= 3) {
        new TLabel(this, panel, screen.Label1);
        new TImage(this, panel, screen.Image1);
        TLabel::Layout title = screen.Label2;
        title.Caption = std::string(kShuttingDown.title);
        new TLabel(this, panel, std::move(title));
      }
      if constexpr (Parts >= 4) {
        new TButton(this, panel, screen.Button1);
        new TButton(this, panel, screen.Button2);
      }
    }
    if constexpr (Parts >= 5) OnShow = [this](TObject*) { SetFocus(); };
  }
};

// The process's resident memory, in bytes.
std::size_t Resident() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
}

// Steps 5 to 7 of the snapshot: the desktop's context copied into the bitmap, each monitor from
// its place on the desk, then given back.
double Capture(forms::TBitmap& bitmap) {
  namespace Screen = forms::Screen;
  platform::Platform& os = os::OS();
  Clock::time_point start = Clock::now();
  const bool several = Screen::MonitorCount() > 1;
  const forms::TRect desk =
      several ? Screen::DesktopRect() : forms::TRect{0, 0, Screen::Width(), Screen::Height()};
  std::vector<platform::Rect> monitors;
  if (several) {
    os.EnumDisplayMonitors(monitors);
  } else {
    monitors.push_back(desk);
  }
  platform::Hwnd desktop = os.GetDesktopWindow();
  platform::Hdc dc = os.GetWindowDC(desktop);
  {
    forms::TCanvas screen;
    screen.SetHandle(dc);
    for (const platform::Rect& monitor : monitors) {
      bitmap.Canvas()->CopyRect({monitor.left - desk.left, monitor.top - desk.top,
                                 monitor.right - desk.left, monitor.bottom - desk.top},
                                screen, monitor);
    }
  }
  os.ReleaseDC(desktop, dc);
  ::GdiFlush();
  return Ms(Clock::now() - start);
}

double Snapshot() {
  Clock::time_point start = Clock::now();
  Form3->FormCreate(Form3);
  ::GdiFlush();
  return Ms(Clock::now() - start);
}

// Runs a and b, a first in even runs and b first in odd ones, so that neither always finds the
// other's work in the caches; their results in the order a, b.
std::pair<double, double> Alternately(int run, const std::function<double()>& a,
                                      const std::function<double()>& b) {
  if (run % 2 == 0) {
    const double first = a();
    return {first, b()};
  }
  const double second = b();
  return {a(), second};
}

// One read of the display's size, the mean of many; microseconds.
double SizeRead() {
  constexpr int kReads = 1000;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < kReads; ++i) forms::Screen::Width();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kReads;
}

}  // namespace

// Shows the form modally from an idle program until every window is painted; milliseconds.
double TimedShowing(BenchPlatform& os, forms::TForm* form, const std::function<void()>& show) {
  // What the previous showing left to Wine and the X server (the hidden window, the minimised
  // taskbar) is done before the clock starts.
  for (int i = 0; i < 10; ++i) {
    forms::Application->ProcessMessages();
    ::Sleep(20);
  }
  os.StopWhenIdle(form);
  Clock::time_point start = Clock::now();
  show();
  return Ms(os.stopped - start);
}

template <class Form>
Form* Created() {
  Form* form = nullptr;
  forms::Application->CreateForm(form);
  return form;
}

// The bare form against each of the forms with the screen's first parts and against the screen
// itself, in turn within every run, each pair alternately first.
void MeasureParts(BenchPlatform& os, int runs) {
  TBareForm* bare = Created<TBareForm>();
  auto showModal = [](forms::TForm* form) { return [form] { form->ShowModal(); }; };
  const std::vector<std::pair<forms::TForm*, std::function<void()>>> built = {
      {Created<TPartsForm<1>>(), {}}, {Created<TPartsForm<2>>(), {}},
      {Created<TPartsForm<3>>(), {}}, {Created<TPartsForm<4>>(), {}},
      {Created<TPartsForm<5>>(), {}}, {Form3, [] { Form1->Shutdown2Click(Form1->Shutdown2); }}};
  for (int run = 0; run < runs; ++run) {
    for (std::size_t parts = 1; parts <= built.size(); ++parts) {
      auto [form, show] = built[parts - 1];
      if (!show) show = showModal(form);
      auto [shown, withParts] = Alternately(
          run, [&] { return TimedShowing(os, bare, showModal(bare)); },
          [&] { return TimedShowing(os, form, show); });
      std::printf("parts\t%zu\t%.3f\t%.3f\n", parts, shown, withParts);
    }
  }
}

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "snapshot" && mode != "show" && mode != "parts" && mode != "memory") {
    std::fprintf(stderr, "usage: confirm_bench snapshot|show|parts|memory RUNS\n");
    return 2;
  }
  const int runs = std::atoi(argv[2]);
  BenchPlatform os;
  new forms::TApplication(os);
  forms::Application->SetTitle("Dusktray");
  if (mode == "memory") {
    const std::size_t before = Resident();
    forms::Application->CreateForm(Form3);
    const std::size_t after = Resident();
    BITMAP bitmap{};
    ::GetObjectA(reinterpret_cast<HGDIOBJ>(
                     static_cast<std::uintptr_t>(Form3->Image2->Picture.Bitmap()->Handle())),
                 sizeof bitmap, &bitmap);
    std::printf("memory\t%zu\t%zu\t%zu\n",
                std::size_t(bitmap.bmWidthBytes) * std::size_t(bitmap.bmHeight), before, after);
  } else if (mode == "snapshot") {
    forms::Application->CreateForm(Form3);
    forms::TBitmap& bitmap = *Form3->Image2->Picture.Bitmap();
    for (int run = 0; run < runs; ++run) {
      auto [capture, snapshot] = Alternately(
          run, [&] { return Capture(bitmap); }, Snapshot);
      std::printf("snapshot\t%.3f\t%.3f\t%.3f\n", capture, snapshot, SizeRead());
    }
  } else if (mode == "show") {
    forms::Application->CreateForm(Form1);
    forms::Application->CreateForm(Form3);
    TBareForm* bare = nullptr;
    forms::Application->CreateForm(bare);
    auto showBare = [&] { bare->ShowModal(); };
    auto showScreen = [&] { Form1->Shutdown2Click(Form1->Shutdown2); };
    for (int run = 0; run < runs; ++run) {
      auto [shown, screen] = Alternately(
          run, [&] { return TimedShowing(os, bare, showBare); },
          [&] { return TimedShowing(os, Form3, showScreen); });
      std::printf("show\t%.3f\t%.3f\n", shown, screen);
    }
  } else {
    // The parts copy the screen's snapshot, so the screen is created first, as in the program.
    forms::Application->CreateForm(Form1);
    forms::Application->CreateForm(Form3);
    MeasureParts(os, runs);
  }
  std::fflush(stdout);
  forms::EndProgram();
  return 0;
}
