// The LZ77 variant of WinHelp's compressed topic blocks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace hlpgen {

// Each flag byte, read from its lowest bit, announces eight items: a clear bit a literal byte,
// a set bit a little-endian word whose low 12 bits are the distance back minus one and whose
// high 4 bits are the length minus three.
std::vector<std::uint8_t> lz77_compress(std::span<const std::uint8_t> data);

}  // namespace hlpgen
