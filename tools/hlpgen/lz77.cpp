/*
 * Compresses greedily in one pass: at each position it takes the longest match found among earlier
 * positions with the same hash, or else emits a literal. The head and previous tables link those
 * positions from newest to oldest, and both branches must record what they consume.
 */
#include "lz77.h"

#include <algorithm>

namespace hlpgen {

namespace {

constexpr std::size_t min_match = 3;
constexpr std::size_t max_match = 18;
// The 12-bit field reaches 4096 back. Stopping one short costs next to nothing and does not
// depend on how each reader's 4096-byte ring buffer treats its own slot.
constexpr std::size_t max_distance = 4095;
// Bounds the search on repetitive data, where one hash can gather a very long chain.
constexpr int max_chain = 256;

}  // namespace

std::vector<std::uint8_t> lz77_compress(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  std::vector<std::ptrdiff_t> head(1 << 12, -1);
  std::vector<std::ptrdiff_t> previous(data.size(), -1);
  const auto hash = [&](std::size_t at) {
    return ((data[at] << 4) ^ (data[at + 1] << 2) ^ data[at + 2]) & 0xfff;
  };
  const auto remember = [&](std::size_t at) {
    // The hash reads three bytes, so the last two positions are never entered.
    if (at + min_match > data.size()) return;
    previous[at] = head[hash(at)];
    head[hash(at)] = static_cast<std::ptrdiff_t>(at);
  };

  std::size_t flags_at = 0;
  int item = 8;
  for (std::size_t at = 0; at < data.size();) {
    if (item == 8) {
      flags_at = out.size();
      out.push_back(0);
      item = 0;
    }
    std::size_t best_length = 0;
    std::size_t best_distance = 0;
    if (at + min_match <= data.size()) {
      const std::size_t limit = std::min(max_match, data.size() - at);
      int chain = 0;
      for (auto candidate = head[hash(at)];
           candidate >= 0 && at - candidate <= max_distance && chain < max_chain;
           candidate = previous[candidate], ++chain) {
        // The match may run past the current position into bytes it produces itself. Five bytes of
        // 0x61 give one literal, then length 4 at distance 1: the output is 02 61 00 10.
        std::size_t length = 0;
        while (length < limit && data[candidate + length] == data[at + length]) ++length;
        // Strictly greater, so the nearest of equally long matches wins.
        if (length > best_length) {
          best_length = length;
          best_distance = at - candidate;
          if (length == limit) break;
        }
      }
    }
    if (best_length >= min_match) {
      out[flags_at] |= static_cast<std::uint8_t>(1 << item);
      const auto code =
          static_cast<std::uint16_t>(((best_length - min_match) << 12) | (best_distance - 1));
      out.push_back(static_cast<std::uint8_t>(code & 0xff));
      out.push_back(static_cast<std::uint8_t>(code >> 8));
      // Positions inside the match are recorded too, so later matches can start there.
      for (std::size_t k = 0; k < best_length; ++k) remember(at + k);
      at += best_length;
    } else {
      out.push_back(data[at]);
      remember(at);
      ++at;
    }
    ++item;
  }
  return out;
}

}  // namespace hlpgen
