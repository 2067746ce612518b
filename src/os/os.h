// The platform that the program runs on, below the form library: the one the program was started
// with. Everything above the platform reaches the system through it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace os {

platform::Platform& OS();
// Makes `platform` the one OS() gives from now on: the application object does it when it is
// made, a test of what lies below the forms does it itself.
void Use(platform::Platform& platform);

// The full path of the running program file, however long.
std::string ModuleFileName();

}  // namespace os
