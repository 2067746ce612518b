// Writes a help source as one HTML page, for the Windows that no longer ship a WinHelp viewer:
// the same topics and words as the help file, plain HTML and CSS, no script.
#pragma once

#include <string>

#include "help_source.h"

namespace hlpgen {

// The page opens with a list of every topic; each topic follows as a section whose id is its
// context id, which is what the list and the jumps link to.
std::string write_help_page(const HelpSource& source);

}  // namespace hlpgen
