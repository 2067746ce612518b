// Writes a help source as a Windows Help file in the WinHelp 3.1 format, which WinHelp 3.1,
// WinHelp 4.0 (winhlp32) and Wine's winhlp32 all open.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "help_source.h"

namespace hlpgen {

// The hash that WinHelp keys topics by, in |CONTEXT and in every jump. Defined for the
// characters of a context id only (letters, digits, "_" and "."); case does not count.
std::int32_t context_hash(std::string_view id);

// Throws std::runtime_error when the source does not fit the file's fixed limits (a paragraph
// larger than a topic block, an index tree larger than one B+ tree page) or when two context
// ids have the same hash.
std::vector<std::uint8_t> write_help_file(const HelpSource& source);

}  // namespace hlpgen
