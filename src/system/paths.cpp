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

void Start(const std::string& program, const std::string& arguments) {
  os::OS().WinExec(ProgramWord(program) + arguments, SW_SHOWNORMAL);
}

// The file that Windows starts for a command line's program word, or empty where it is none.
std::string ProgramFileOf(const std::string& word) {
  constexpr const char* kSeparators = "\\/:";
  if (word.find_first_of(kSeparators) == std::string::npos) {
    std::string found = os::OS().SearchPathA(word, ".exe");
    return IsFile(found) ? found : "";
  }
  const std::size_t name = word.find_last_of(kSeparators) + 1;
  std::string file = word.find('.', name) == std::string::npos ? word + ".exe" : word;
  return IsFile(file) ? file : "";
}

// Whether the blank at `end` is inside a path rather than after a program: the word after it holds
// a backslash, as the rest of "C:\Program Files\x" does after "C:\Program". A first argument that
// is a relative path reads the same and ends no program either, the safe side.
bool InsidePath(const std::string& line, std::size_t end) {
  const std::size_t word = line.find_first_not_of(' ', end);
  if (word == std::string::npos) return false;
  return line.substr(word, line.find(' ', word) - word).find('\\') != std::string::npos;
}

}  // namespace

std::string HelpFilePath() { return ProgramFolder() + "Dkthelp.hlp"; }

std::string HelpPagePath() { return ProgramFolder() + "Dkthelp.htm"; }

std::string SystemFile(const std::string& name) {
  std::string folder = os::OS().GetSystemDirectoryA();
  return folder.empty() ? folder : folder + "\\" + name;
}

bool UnderWow64() {
  bool wow64 = false;
  return os::OS().IsWow64Process(wow64) && wow64;
}

void RunNativeSystemProgram(const std::string& name, const std::string& arguments) {
  platform::Platform& os = os::OS();
  std::string folder = os.GetSystemDirectoryA();
  if (folder.empty()) return;
  // Sysnative sits in the Windows folder beside system32, the system folder's parent; a folder
  // without one would make the name relative.
  std::size_t parent = folder.find_last_of('\\');
  std::string native = folder.substr(0, parent + 1) + "Sysnative\\" + name;
  if (parent != std::string::npos && IsFile(native)) {
    Start(native, arguments);
    return;
  }
  // Where the redirection cannot be switched off, the 32-bit program is still a start.
  void* redirection = nullptr;
  bool off = os.Wow64DisableWow64FsRedirection(redirection);
  Start(folder + "\\" + name, arguments);
  if (off) os.Wow64RevertWow64FsRedirection(redirection);
}

void RunSystemProgram(const std::string& name, const std::string& arguments) {
  if (UnderWow64()) {
    RunNativeSystemProgram(name, arguments);
    return;
  }
  std::string program = SystemFile(name);
  if (!program.empty()) Start(program, arguments);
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
    // Of a run of blanks, the first ends the program.
    if (line[end - 1] == ' ' || InsidePath(line, end)) continue;
    std::string program = ProgramFileOf(line.substr(0, end));
    if (!program.empty()) return Quoted(program) + line.substr(end);
  }
  return Quoted(line);
}
