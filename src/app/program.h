#pragma once

#include "platform/platform.h"

// The program from its entry to its end; returns the exit code.
int DusktrayMain(platform::Platform& os);
