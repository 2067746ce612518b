// The confirmation screen shown before a session-ending command: a dimmed snapshot of the
// desktop as it was at start-up over the whole display, every monitor of it, and on it a panel
// that names the command beside a warning sign and offers OK and Cancel.
#pragma once

#include <optional>

#include "forms/form.h"
#include "forms/std_controls.h"

// The title written into Label2 selects the request that OK makes (system/session.h).

class TForm3 : public forms::TForm {
 public:
  // The screen's parts as laid out, in the order they are made: the benchmark builds forms of the
  // screen's parts from the same data. The handlers are the form's own.
  struct Layout {
    forms::TImage::Layout Image2;
    forms::TPanel::Layout Panel1;
    forms::TLabel::Layout Label1;
    forms::TImage::Layout Image1;
    forms::TLabel::Layout Label2;
    forms::TButton::Layout Button1;
    forms::TButton::Layout Button2;
  };
  static const Layout kLayout;

  explicit TForm3(forms::TComponent* AOwner);

  forms::TPanel* Panel1;
  forms::TButton* Button1;
  forms::TButton* Button2;
  forms::TLabel* Label1;
  forms::TImage* Image1;
  forms::TLabel* Label2;
  forms::TImage* Image2;

  // Writes the command title into Label2 and into the caption, the window's text: a screen reader
  // announces the screen by it, as the dialog the form's object is, before it reads the title.
  void SetTitle(const std::string& title);

  void FormCreate(forms::TObject* Sender);
  void FormShow(forms::TObject* Sender);
  void FormCloseQuery(forms::TObject* Sender, bool& CanClose);
  void Button1Click(forms::TObject* Sender);

  // What the screen covers: the virtual screen when more than one monitor shows the desktop,
  // else the primary display, as a machine with one monitor always had it. Only the count of
  // monitors is read when the caller gives the primary display's place; the benchmark's forms
  // cover the same.
  struct Desk {
    bool several;
    forms::TRect rect;
  };
  static Desk CoveredDesk(std::optional<forms::TRect> primary = {});

 protected:
  void ChooseColors(bool highContrast) override;
  // The screen lies over every monitor: FormShow lays its panel out at the primary monitor's
  // scale instead.
  int DensityToShow(platform::Point) override { return PixelsPerInch; }
  // It keeps covering the whole desk, wherever Windows would place it.
  std::intptr_t Dispatch(std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;

 private:
  void Cover(const Desk& desk);
  void ScaleToPrimaryMonitor();
};

extern TForm3* Form3;
