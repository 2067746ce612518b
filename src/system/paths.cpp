#include "system/paths.h"

#include "forms/os.h"

std::string ProgramFile() { return forms::OS().GetModuleFileNameA(261); }

namespace {

// With its trailing separator.
std::string ProgramFolder() {
  std::string programFile = ProgramFile();
  return programFile.substr(0, programFile.find_last_of("\\:") + 1);
}

}  // namespace

std::string HelpFilePath() { return ProgramFolder() + "Dkthelp.hlp"; }

std::string HelpPagePath() { return ProgramFolder() + "Dkthelp.htm"; }

std::string Quoted(const std::string& path) {
  std::string quoted = "\"";
  quoted.append(path).push_back('"');
  return quoted;
}
