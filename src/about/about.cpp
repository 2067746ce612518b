#include "about/about.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(forms::TComponent* AOwner) : TForm(AOwner, "TAboutBox") {
  Caption = "About Dusktray";
}
