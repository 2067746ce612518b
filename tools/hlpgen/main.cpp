// hlpgen SOURCE HELP PAGE: writes the help source SOURCE as the Windows Help file HELP and as the
// HTML page PAGE.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "help_source.h"
#include "hlp_writer.h"
#include "html_writer.h"

namespace {

bool write_file(const char* path, std::string_view data) {
  std::ofstream out(path, std::ios::binary);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closing flushes the buffer, so the test below also catches errors that appear only when the
  // last bytes are written.
  out.close();
  if (out) return true;
  std::cerr << path << ": cannot write\n";
  // Leaves no partial output behind for a later step to take as complete.
  std::remove(path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: hlpgen SOURCE HELP PAGE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::uint8_t> help;
  std::string page;
  // Both outputs are built in memory before either file is opened, so an error in the source
  // leaves existing outputs untouched.
  try {
    const hlpgen::HelpSource source = hlpgen::parse_help_source(text.str());
    help = hlpgen::write_help_file(source);
    page = hlpgen::write_help_page(source);
  } catch (const hlpgen::SourceError& e) {
    std::cerr << argv[1] << ":" << e.line() << ": " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  const std::string_view help_bytes(reinterpret_cast<const char*>(help.data()), help.size());
  // The page is written only after the help file succeeds. If the page then fails, the help file
  // stays, but the exit code is still 1.
  return write_file(argv[2], help_bytes) && write_file(argv[3], page) ? 0 : 1;
}
