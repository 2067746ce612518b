// The platform that the form library and the program run on: the one the application object was
// made with. Everything below the application object reaches the system through it.
#pragma once

#include "platform/platform.h"

namespace forms {

platform::Platform& OS();

}  // namespace forms
