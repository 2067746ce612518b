// The program's own file, the system's programs, and the paths made from them.
#pragma once

#include <string>

// The full path of the running program file, as Windows reports it now.
std::string ProgramFile();

// "Dkthelp.hlp" in the folder of the running program file.
std::string HelpFilePath();

// `name` in the system folder. A program started by its bare name would be looked for in this
// program's folder and the current one first, where any file of that name would run instead.
// Empty when Windows does not say where the system folder is: "\\name" would be the root of the
// current drive, just as foreign a place.
std::string SystemFile(const std::string& name);

// Whether `path` names a file (not a folder); an empty path names none.
bool IsFile(const std::string& path);
// "Dkthelp.htm", the help as one HTML page, in the folder of the running program file.
std::string HelpPagePath();

// A path in double quotes, so that Windows takes one with spaces as one program path.
std::string Quoted(const std::string& path);

// The path as the program word of a command line: quoted when it holds a space, which would
// otherwise end the word.
std::string ProgramWord(const std::string& path);

// A command line that begins with a program's path unquoted (as ComSpec may), with that path
// quoted: the longest part before a blank, or the whole line, that names a file, the arguments
// after it kept; a line that names no file is quoted whole. Windows would otherwise try each part
// before a blank as a program of its own, "C:\Program.exe" first. A quoted line stays as it is.
std::string QuotedProgramLine(const std::string& line);
