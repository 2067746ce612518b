// The platform that the form library and the program run on: the one the application object was
// made with. Everything below the application object reaches the system through it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace forms {

platform::Platform& OS();

// The full path of the running program file, however long.
std::string ModuleFileName();

}  // namespace forms
