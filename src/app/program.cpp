#include "app/program.h"

#include "about/about.h"
#include "app/unit1.h"
#include "confirm/disable.h"
#include "forms/application.h"

using namespace platform::win;
using forms::Application;

int DusktrayMain(platform::Platform& os) {
  new forms::TApplication(os);
  Application->SetTitle("Dusktray");
  Application->HelpFile = HelpFilePath();
  Application->CreateForm(Form1);
  Application->CreateForm(AboutBox);
  Application->CreateForm(Form3);
  Application->ShowMainForm = false;
  os.ShowWindow(Application->Handle(), SW_HIDE);
  Application->Run();
  forms::EndProgram();
  return 0;
}
