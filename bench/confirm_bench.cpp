// The confirmation screen's costs on the real platform; bench/confirm.py runs it under Wine at
// several display sizes and reads what it prints, one tab-separated record a run.
//
//   confirm_bench snapshot RUNS   "snapshot CAPTURE-MS SNAPSHOT-MS": the desktop's capture alone
//                                 against FormCreate's whole snapshot with the dimming pass, into
//                                 the screen's own bitmap, alternately
//   confirm_bench show RUNS       "show BARE-MS SCREEN-MS": a bare full-screen form shown modally
//                                 against ShutDown's handler, the menu item's OnClick, each until
//                                 every window of the program is painted, alternately first and
//                                 each from an idle program; the first run creates the windows
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_form.h"
#include "confirm/confirm_screen.h"
#include "forms/application.h"
#include "platform/win32/win32_platform.h"

// After the portable headers: their constants share the Windows names.
#include <windows.h>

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

// What the confirmation screen is measured against: a form as large as the display, topmost and
// maximised like it, painted in one colour.
class TBareForm : public forms::TForm {
 public:
  explicit TBareForm(forms::TComponent* AOwner) : TForm(AOwner, "TBareForm") {
    FormStyle = forms::fsStayOnTop;
    WindowState = forms::wsMaximized;
    Color = forms::clBlack;
    SetBounds(0, 0, forms::Screen::Width(), forms::Screen::Height());
  }
};

// Steps 5 to 7 of the snapshot: the desktop's context copied into the bitmap, then given back.
double Capture(forms::TBitmap& bitmap) {
  platform::Platform& os = forms::OS();
  Clock::time_point start = Clock::now();
  platform::Hwnd desktop = os.GetDesktopWindow();
  platform::Hdc dc = os.GetWindowDC(desktop);
  {
    forms::TCanvas screen;
    screen.SetHandle(dc);
    forms::TRect all{0, 0, forms::Screen::Width(), forms::Screen::Height()};
    bitmap.Canvas()->CopyRect(all, screen, all);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: confirm_bench snapshot|show RUNS\n");
    return 2;
  }
  const std::string mode = argv[1];
  const int runs = std::atoi(argv[2]);
  BenchPlatform os;
  new forms::TApplication(os);
  forms::Application->SetTitle("Dusktray");
  if (mode == "snapshot") {
    forms::Application->CreateForm(Form3);
    forms::TBitmap& bitmap = *Form3->Image2->Picture.Bitmap();
    for (int run = 0; run < runs; ++run) {
      // Alternately first, so that neither always finds the other's work in the caches.
      double capture = 0;
      double snapshot = 0;
      if (run % 2 == 0) {
        capture = Capture(bitmap);
        snapshot = Snapshot();
      } else {
        snapshot = Snapshot();
        capture = Capture(bitmap);
      }
      std::printf("snapshot\t%.3f\t%.3f\n", capture, snapshot);
    }
  } else {
    forms::Application->CreateForm(Form1);
    forms::Application->CreateForm(Form3);
    TBareForm* bare = nullptr;
    forms::Application->CreateForm(bare);
    auto timed = [&](forms::TForm* form, auto&& show) {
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
    };
    auto showBare = [&] { bare->ShowModal(); };
    auto showScreen = [&] { Form1->Shutdown2Click(Form1->Shutdown2); };
    for (int run = 0; run < runs; ++run) {
      double shown = 0;
      double screen = 0;
      if (run % 2 == 0) {
        shown = timed(bare, showBare);
        screen = timed(Form3, showScreen);
      } else {
        screen = timed(Form3, showScreen);
        shown = timed(bare, showBare);
      }
      std::printf("show\t%.3f\t%.3f\n", shown, screen);
    }
  }
  std::fflush(stdout);
  forms::EndProgram();
  return 0;
}
