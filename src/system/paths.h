// The program's own file and the paths made from it.
#pragma once

#include <string>

// The full path of the running program file, as Windows reports it now.
std::string ProgramFile();

// "Dkthelp.hlp" in the folder of the running program file.
std::string HelpFilePath();

// "Dkthelp.htm", the help as one HTML page, in the folder of the running program file.
std::string HelpPagePath();

// A path in double quotes, so that Windows takes one with spaces as one program path.
std::string Quoted(const std::string& path);
