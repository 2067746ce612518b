// The confirmation screen shown before a session-ending command: a dimmed snapshot of the
// desktop as it was at start-up over the whole display, and on it a panel that names the command
// beside a warning sign and offers OK and Cancel.
#pragma once

#include <string_view>

#include "forms/controls.h"
#include "forms/form.h"

using forms::TObject;

// The command titles. A title written into Label2 selects the request that OK makes.
inline constexpr std::string_view kShuttingDown = "! Shutting Down Your Computer";
inline constexpr std::string_view kRebooting = "! Rebooting Your System";
inline constexpr std::string_view kLoggingOff = "! Logging Off";
inline constexpr std::string_view kRestarting = "! Restarting Windows";

class TForm3 : public forms::TForm {
 public:
  explicit TForm3(forms::TComponent* AOwner);

  forms::TPanel* Panel1;
  forms::TButton* Button1;
  forms::TButton* Button2;
  forms::TLabel* Label1;
  forms::TImage* Image1;
  forms::TLabel* Label2;
  forms::TImage* Image2;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void Button1Click(TObject* Sender);
};

extern TForm3* Form3;
