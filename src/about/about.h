// The About dialog.
#pragma once

#include "forms/form.h"

class TAboutBox : public forms::TForm {
 public:
  explicit TAboutBox(forms::TComponent* AOwner);
};

extern TAboutBox* AboutBox;
