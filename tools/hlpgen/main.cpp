// hlpgen SOURCE OUTPUT: writes the help source SOURCE as the Windows Help file OUTPUT.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "help_source.h"
#include "hlp_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hlpgen SOURCE OUTPUT\n";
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
  try {
    help = hlpgen::write_help_file(hlpgen::parse_help_source(text.str()));
  } catch (const hlpgen::SourceError& e) {
    std::cerr << argv[1] << ":" << e.line() << ": " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(help.data()), static_cast<std::streamsize>(help.size()));
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
