#include "system/paths.h"

#include "forms/os.h"

std::string ProgramFile() { return forms::ModuleFileName(); }

std::string HelpFilePath() {
  std::string programFile = ProgramFile();
  return programFile.substr(0, programFile.find_last_of("\\:") + 1) + "Dkthelp.hlp";
}

std::string Quoted(const std::string& path) {
  std::string quoted = "\"";
  quoted.append(path).push_back('"');
  return quoted;
}
