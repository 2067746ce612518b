// The About dialog: the program's icon, its name as a picture, its version and copyright, and a
// button that opens the maker's home page. Shown without blocking the rest of the program; OK
// hides it again.
#pragma once

#include "forms/form.h"
#include "forms/std_controls.h"

class TAboutBox : public forms::TForm {
 public:
  explicit TAboutBox(forms::TComponent* AOwner);

  forms::TPanel* Panel1;
  forms::TImage* ProgramIcon;
  forms::TLabel* Version;
  forms::TLabel* Copyright;
  forms::TLabel* Comments;
  forms::TButton* OKButton;
  forms::TImage* Image1;
  forms::TSpeedButton* HomeButton;

  void OKButtonClick(forms::TObject* Sender);
  void HomeButtonClick(forms::TObject* Sender);
  void FormCloseQuery(forms::TObject* Sender, bool& CanClose);
  void FormDestroy(forms::TObject* Sender);

 protected:
  void ChooseColors(bool highContrast) override;
};

extern TAboutBox* AboutBox;
