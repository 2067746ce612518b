// The exe's entry point, where the program is put together with the platform it runs on.
#include "app/program.h"
#include "platform/win32/win32_platform.h"

// After the portable headers: their constants share the Windows names.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  platform::Win32Platform os;
  return DusktrayMain(os);
}
