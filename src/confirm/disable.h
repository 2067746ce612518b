// The confirmation screen shown before a session-ending command.
#pragma once

#include "forms/controls.h"
#include "forms/form.h"

class TForm3 : public forms::TForm {
 public:
  explicit TForm3(forms::TComponent* AOwner);

  forms::TLabel* Label2;
};

extern TForm3* Form3;
