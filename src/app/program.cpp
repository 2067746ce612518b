#include "app/program.h"

#include "about/about.h"
#include "app/main_form.h"
#include "confirm/confirm_screen.h"
#include "forms/application.h"
#include "system/paths.h"

using namespace platform::win;
using forms::Application;

int DusktrayMain(platform::Platform& os) {
  new forms::TApplication(os);
  Application->SetTitle("Dusktray");
  Application->HelpFile = HelpFilePath();
  Application->CreateForm(Form1);
  Application->OnHelp = [](std::uint32_t Command, std::uintptr_t Data, bool& CallHelp) {
    return Form1->ApplicationHelp(Command, Data, CallHelp);
  };
  Application->CreateForm(AboutBox);
  Application->CreateForm(Form3);
  Application->ShowMainForm = false;
  os.ShowWindow(Application->Handle(), SW_HIDE);
  Application->Run();
  forms::EndProgram();
  return 0;
}
