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

// Whether this 32-bit program runs on 64-bit Windows, under WOW64; not where Windows cannot say.
bool UnderWow64();

// Starts the system's native `name` from this program under WOW64, with `arguments` after the
// program word, as WinExec starts it: the system folder's path would reach the 32-bit programs
// of SysWOW64. Through the Windows folder's Sysnative alias where it is (Vista and later), or
// else with this thread's file-system redirection switched off for the start alone (XP x64 and
// Server 2003). Without the system folder nothing runs.
void RunNativeSystemProgram(const std::string& name, const std::string& arguments);

// Starts `name` of the system folder in the same way: under WOW64 the native one.
void RunSystemProgram(const std::string& name, const std::string& arguments);

// Whether `path` names a file (not a folder); an empty path names none.
bool IsFile(const std::string& path);
// "Dkthelp.htm", the help as one HTML page, in the folder of the running program file.
std::string HelpPagePath();

// A path in double quotes, so that Windows takes one with spaces as one program path.
std::string Quoted(const std::string& path);

// The path as the program word of a command line: quoted when it holds a space, which would
// otherwise end the word.
std::string ProgramWord(const std::string& path);

// A command line that begins with a program unquoted (as ComSpec may), with the program's file
// quoted in its place, the arguments after it kept: of the whole line and each part before a
// blank, the longest that names a program as Windows reads one, ".exe" added to a file name
// without an extension and a bare name looked for along the search path. A blank after which the
// line goes on with a path's next part ("Files\x" in "C:\Program Files\x") ends no program, and
// a line that names none is quoted whole: Windows would otherwise try each part before a blank as
// a program of its own, "C:\Program.exe" first. A quoted line stays as it is.
std::string QuotedProgramLine(const std::string& line);
