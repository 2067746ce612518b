#include "confirm/disable.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(forms::TComponent* AOwner)
    : TForm(AOwner, "TForm3"), Label2(new forms::TLabel(this, this, {})) {}
