#include "system/paths.h"

#include "os/os.h"

using namespace platform::win;

std::string ProgramFile() { return os::ModuleFileName(); }

namespace {

// With its trailing separator.
std::string ProgramFolder() {
  std::string programFile = ProgramFile();
  return programFile.substr(0, programFile.find_last_of("\\:") + 1);
}

}  // namespace

std::string HelpFilePath() { return ProgramFolder() + "Dkthelp.hlp"; }

std::string HelpPagePath() { return ProgramFolder() + "Dkthelp.htm"; }

std::string SystemFile(const std::string& name) {
  std::string folder = os::OS().GetSystemDirectoryA();
  return folder.empty() ? folder : folder + "\\" + name;
}

bool IsFile(const std::string& path) {
  if (path.empty()) return false;
  std::uint32_t attributes = os::OS().GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Quoted(const std::string& path) {
  std::string quoted = "\"";
  quoted.append(path).push_back('"');
  return quoted;
}

std::string ProgramWord(const std::string& path) {
  return path.find(' ') == std::string::npos ? path : Quoted(path);
}

std::string QuotedProgramLine(const std::string& line) {
  if (line.starts_with('"')) return line;
  for (std::size_t end = line.size(); end != std::string::npos && end > 0;
       end = line.find_last_of(' ', end - 1)) {
    if (IsFile(line.substr(0, end))) return Quoted(line.substr(0, end)) + line.substr(end);
  }
  return Quoted(line);
}
