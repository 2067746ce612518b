// The layout follows Manfred Winterhoff's description of the format (helpfile.txt, published
// with helpdeco). In short: a file system of internal files, found through a B+ tree
// directory; |SYSTEM says how |TOPIC is stored; |TOPIC is a chain of records (a header per
// topic, a record per paragraph) in 4 KiB blocks, each block LZ77-compressed on its own;
// |CONTEXT, |CTXOMAP, |TTLBTREE and |KWBTREE find topics by context hash, help context
// number, title and keyword.
//
// Two kinds of address point into |TOPIC. A TOPICPOS locates a record: 12 + block * 0x4000 +
// the record's offset in the block's decompressed data. A TOPICOFFSET locates a place in the
// text: block * 0x8000 + the text characters of that block before the place; a topic's
// TOPICOFFSET is the place where its header record stands. No record crosses a block here, so
// a block's records are all that its addresses depend on.
#include "hlp_writer.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "lz77.h"

namespace hlpgen {

namespace {

constexpr std::size_t topic_block_size = 4096;
constexpr std::size_t block_header_size = 12;
constexpr std::size_t block_data_size = topic_block_size - block_header_size;
constexpr std::size_t decompressed_block_size = 0x4000;
constexpr std::size_t topic_link_size = 21;
constexpr std::size_t topic_header_size = 28;
constexpr std::uint32_t none = 0xffffffff;

enum Record : std::uint8_t { topic_header_record = 0x02, text_record = 0x20 };
enum Font : std::uint16_t { body_font = 0, heading_font = 1, bold_font = 2 };

constexpr int paragraph_space_above = 12;  // half points
constexpr int item_indent = 24;            // half points
constexpr int heading_space_below = 6;     // half points

class Bytes {
 public:
  void u8(unsigned v) { data.push_back(static_cast<std::uint8_t>(v)); }
  void u16(unsigned v) {
    u8(v & 0xff);
    u8((v >> 8) & 0xff);
  }
  void u32(std::uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void chars(std::string_view s) { data.insert(data.end(), s.begin(), s.end()); }
  void sz(std::string_view s) {
    chars(s);
    u8(0);
  }
  void append(std::span<const std::uint8_t> b) { data.insert(data.end(), b.begin(), b.end()); }
  void fill(std::size_t count) { data.resize(data.size() + count, 0); }

  // The packed numbers of text records: the lowest bit of the first byte tells the short
  // form from the long one.
  void packed_ushort(unsigned v) {
    if (v > 0x7fff) throw std::runtime_error("paragraph too long");
    if (v < 0x80)
      u8(v * 2);
    else
      u16(v * 2 + 1);
  }
  void packed_short(int v) {
    if (v >= -0x40 && v < 0x40)
      u8(static_cast<unsigned>(v + 0x40) * 2);
    else
      u16(static_cast<unsigned>(v + 0x4000) * 2 + 1);
  }
  void packed_long(std::int32_t v) {
    if (v >= -0x4000 && v < 0x4000)
      u16(static_cast<unsigned>(v + 0x4000) * 2);
    else
      u32(static_cast<std::uint32_t>(v + 0x40000000) * 2 + 1);
  }

  std::vector<std::uint8_t> data;
};

struct Link {
  Record record;
  std::vector<std::uint8_t> data1;  // LinkData1, after the TOPICLINK fields
  std::vector<std::uint8_t> data2;  // LinkData2: the text, or a header's title
  std::uint32_t pos = 0;            // TOPICPOS
  std::size_t size() const { return topic_link_size + data1.size() + data2.size(); }
};

struct Paragraph_layout {
  Font font;
  int space_above;
  int space_below;
  int left_indent;
};

// One text record per paragraph. Its text is a run of NUL-terminated strings; each string is
// followed by one formatting command in LinkData1 (a font change, the start or end of a jump,
// the end of the paragraph, and last the end of the record).
Link text_link(const std::vector<Span>& spans, const Paragraph_layout& layout) {
  Bytes commands;
  Bytes text;
  std::string pending;
  const auto command = [&](unsigned code) {
    text.sz(pending);
    pending.clear();
    commands.u8(code);
  };
  unsigned font = 0x10000;
  for (const Span& span : spans) {
    const unsigned wanted = span.bold ? bold_font : layout.font;
    if (wanted != font) {
      command(0x80);
      commands.u16(wanted);
      font = wanted;
    }
    if (span.jump.empty()) {
      pending += span.text;
      continue;
    }
    command(0xe3);
    commands.i32(context_hash(span.jump));
    pending = span.text;
    command(0x89);
  }
  command(0x82);
  command(0xff);

  Bytes paragraph;
  paragraph.u8(0x00);
  paragraph.u8(0x80);
  paragraph.u16(0);  // paragraph id
  unsigned flags = 0;
  if (layout.space_above) flags |= 0x0002;
  if (layout.space_below) flags |= 0x0004;
  if (layout.left_indent) flags |= 0x0010;
  paragraph.u16(flags);
  if (layout.space_above) paragraph.packed_short(layout.space_above);
  if (layout.space_below) paragraph.packed_short(layout.space_below);
  if (layout.left_indent) paragraph.packed_short(layout.left_indent);
  paragraph.append(commands.data);

  Bytes data1;
  data1.packed_long(static_cast<std::int32_t>(paragraph.data.size()));
  data1.packed_ushort(static_cast<unsigned>(text.data.size()));
  data1.append(paragraph.data);
  return {text_record, std::move(data1.data), std::move(text.data)};
}

// The TOPICHEADER fields are filled in once the records have their addresses.
Link header_link(std::string_view title) {
  return {topic_header_record, std::vector<std::uint8_t>(topic_header_size),
          std::vector<std::uint8_t>(title.begin(), title.end())};
}

std::vector<std::uint8_t> serialize(const Link& link, std::uint32_t previous, std::uint32_t next) {
  Bytes out;
  out.u32(static_cast<std::uint32_t>(link.size()));
  out.u32(static_cast<std::uint32_t>(link.data2.size()));
  out.u32(previous);
  out.u32(next);
  out.u32(static_cast<std::uint32_t>(topic_link_size + link.data1.size()));
  out.u8(link.record);
  out.append(link.data1);
  out.append(link.data2);
  return out.data;
}

// A compressed block is padded to its full size, and the padding decompresses as literal zeros
// after the records, which must still fit in the reader's buffer for the block.
bool block_fits(std::size_t decompressed, std::size_t compressed, std::size_t margin) {
  return compressed + margin <= block_data_size &&
         decompressed + (block_data_size - compressed) <= decompressed_block_size;
}

std::uint32_t topic_pos(std::size_t block, std::size_t offset) {
  return static_cast<std::uint32_t>(block_header_size + block * 0x4000 + offset);
}

// Packs the records into blocks in order. A record's compressed size depends on the addresses
// it holds, which are only final once the packing is done; the packing assumes that the next
// record follows in the same block, and leaves room for the difference.
std::vector<std::vector<std::size_t>> pack_blocks(const std::vector<Link>& links,
                                                  std::size_t margin) {
  std::vector<std::vector<std::size_t>> blocks(1);
  std::vector<std::uint8_t> packed;
  std::uint32_t previous = none;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const auto append = [&](std::vector<std::uint8_t> base) {
      const auto pos = topic_pos(blocks.size() - 1, base.size());
      const auto bytes =
          serialize(links[i], previous, pos + static_cast<std::uint32_t>(links[i].size()));
      base.insert(base.end(), bytes.begin(), bytes.end());
      return std::pair{pos, base};
    };
    const auto fits = [&](const std::vector<std::uint8_t>& data) {
      return block_fits(data.size(), lz77_compress(data).size(), margin);
    };
    auto [pos, trial] = append(packed);
    bool fitting = fits(trial);
    if (!fitting && !blocks.back().empty()) {
      blocks.emplace_back();
      std::tie(pos, trial) = append({});
      fitting = fits(trial);
    }
    if (!fitting) throw std::runtime_error("a paragraph does not fit in one topic block");
    blocks.back().push_back(i);
    packed = std::move(trial);
    previous = pos;
  }
  return blocks;
}

// Gives every record its TOPICPOS and fills in the topic headers, which point at records.
void assign_addresses(std::vector<Link>& links, const std::vector<std::size_t>& headers,
                      const std::vector<std::vector<std::size_t>>& blocks) {
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    std::size_t offset = 0;
    for (std::size_t i : blocks[b]) {
      links[i].pos = topic_pos(b, offset);
      offset += links[i].size();
    }
  }
  for (std::size_t t = 0; t < headers.size(); ++t) {
    const bool last = t + 1 == headers.size();
    const std::size_t first = headers[t] + 1;
    const std::size_t end = last ? links.size() : headers[t + 1];
    std::uint32_t text_size = 0;
    for (std::size_t i = first; i < end; ++i)
      text_size += static_cast<std::uint32_t>(links[i].size());
    Bytes header;
    header.u32(text_size);
    header.u32(none);  // no browse sequence
    header.u32(none);
    header.u32(static_cast<std::uint32_t>(t));
    // The title paragraph stays in place while the rest of the topic scrolls.
    header.u32(first < end ? links[first].pos : none);
    header.u32(first + 1 < end ? links[first + 1].pos : none);
    header.u32(last ? none : links[end].pos);
    links[headers[t]].data1 = std::move(header.data);
  }
}

// The blocks as stored: each one's header, then its records compressed, padded to the block
// size. Empty when a block no longer fits.
std::vector<std::uint8_t> write_blocks(const std::vector<Link>& links,
                                       const std::vector<std::vector<std::size_t>>& blocks) {
  Bytes out;
  std::uint32_t last_header = 0;
  for (const auto& block : blocks) {
    std::vector<std::uint8_t> content;
    for (std::size_t i : block) {
      const auto bytes = serialize(links[i], i == 0 ? none : links[i - 1].pos,
                                   i + 1 == links.size() ? none : links[i + 1].pos);
      content.insert(content.end(), bytes.begin(), bytes.end());
    }
    const auto compressed = lz77_compress(content);
    if (!block_fits(content.size(), compressed.size(), 0)) return {};
    const std::size_t first = block.front();
    out.u32(first == 0 ? none : links[first - 1].pos);
    out.u32(links[first].pos);
    out.u32(last_header);
    out.append(compressed);
    out.fill(block_data_size - compressed.size());
    for (std::size_t i : block)
      if (links[i].record == topic_header_record) last_header = links[i].pos;
  }
  return out.data;
}

struct Topic_file {
  std::vector<std::uint8_t> data;
  std::vector<std::uint32_t> topic_offsets;
};

Topic_file build_topic_file(const HelpSource& source) {
  std::vector<Link> links;
  std::vector<std::size_t> headers;  // where in links each topic's header is
  for (const Topic& topic : source.topics) {
    headers.push_back(links.size());
    links.push_back(header_link(topic.title));
    links.push_back(
        text_link({{topic.title, false, {}}}, {heading_font, 0, heading_space_below, 0}));
    for (const Paragraph& p : topic.paragraphs)
      links.push_back(
          text_link(p.spans, {body_font, paragraph_space_above, 0, p.item ? item_indent : 0}));
  }
  // The chain ends in a header of no topic, which readers take as the end.
  headers.push_back(links.size());
  links.push_back(header_link({}));

  std::vector<std::vector<std::size_t>> blocks;
  std::vector<std::uint8_t> data;
  for (std::size_t margin = 32; data.empty(); margin *= 2) {
    if (margin >= block_data_size) throw std::runtime_error("topic blocks cannot be packed");
    blocks = pack_blocks(links, margin);
    assign_addresses(links, headers, blocks);
    data = write_blocks(links, blocks);
  }

  std::vector<std::uint32_t> topic_offsets;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    std::uint32_t characters = 0;
    for (std::size_t i : blocks[b]) {
      if (links[i].record == text_record)
        characters += static_cast<std::uint32_t>(links[i].data2.size());
      else if (topic_offsets.size() < source.topics.size())
        topic_offsets.push_back(static_cast<std::uint32_t>(b * 0x8000 + characters));
    }
  }
  return {std::move(data), std::move(topic_offsets)};
}

// Every B+ tree here fits one leaf page, which is then also the root.
std::vector<std::uint8_t> btree(std::string_view structure, unsigned flags, std::size_t page_size,
                                const std::vector<std::vector<std::uint8_t>>& entries,
                                std::string_view what) {
  std::size_t used = 8;
  for (const auto& e : entries) used += e.size();
  if (used > page_size)
    throw std::runtime_error(std::string(what) + " needs more than one B+ tree page");
  Bytes out;
  out.u16(0x293b);
  out.u16(flags);
  out.u16(static_cast<unsigned>(page_size));
  out.chars(structure);
  out.fill(16 - structure.size());
  out.u16(0);       // must be zero
  out.u16(0);       // page splits
  out.u16(0);       // root page
  out.u16(0xffff);  // must be -1
  out.u16(1);       // pages
  out.u16(1);       // levels
  out.u32(static_cast<std::uint32_t>(entries.size()));
  out.u16(static_cast<unsigned>(page_size - used));  // unused bytes at the page's end
  out.u16(static_cast<unsigned>(entries.size()));
  out.u16(0xffff);  // no previous leaf
  out.u16(0xffff);  // no next leaf
  for (const auto& e : entries) out.append(e);
  out.fill(page_size - used);
  return out.data;
}

std::vector<std::uint8_t> system_file(const HelpSource& source) {
  Bytes out;
  out.u16(0x036c);
  out.u16(21);  // format of WinHelp 3.1
  out.u16(1);
  out.u32(0);  // creation date left out, so that equal sources give equal files
  out.u16(4);  // LZ77-compressed topic blocks of 4 KiB
  out.u16(1);  // title
  out.u16(static_cast<unsigned>(source.title.size() + 1));
  out.sz(source.title);
  out.u16(3);  // contents topic: the first one, at TOPICOFFSET 0
  out.u16(4);
  out.u32(0);
  return out.data;
}

std::vector<std::uint8_t> font_file() {
  constexpr std::size_t face_size = 20;
  struct Descriptor {
    unsigned attributes;  // 1 = bold
    unsigned half_points;
  };
  constexpr Descriptor descriptors[] = {{0, 20}, {1, 24}, {1, 20}};  // body, heading, bold
  Bytes out;
  out.u16(1);
  out.u16(std::size(descriptors));
  out.u16(8);
  out.u16(8 + face_size);
  out.chars("Arial");
  out.fill(face_size - 5);
  for (const Descriptor& d : descriptors) {
    out.u8(d.attributes);
    out.u8(d.half_points);
    out.u8(3);  // swiss family
    out.u16(0);
    out.fill(6);  // black text; the background colour is unused
  }
  return out.data;
}

}  // namespace

std::int32_t context_hash(std::string_view id) {
  std::uint32_t hash = 0;
  for (char c : id) {
    const int u = std::toupper(static_cast<unsigned char>(c));
    unsigned weight;
    if (u >= 'A' && u <= 'Z')
      weight = static_cast<unsigned>(u - 'A') + 17;
    else if (u >= '1' && u <= '9')
      weight = static_cast<unsigned>(u - '0');
    else if (u == '0')
      weight = 10;
    else if (u == '.')
      weight = 12;
    else if (u == '_')
      weight = 13;
    else
      throw std::invalid_argument("not a context id character");
    hash = hash * 43 + weight;
  }
  return static_cast<std::int32_t>(hash);
}

std::vector<std::uint8_t> write_help_file(const HelpSource& source) {
  const Topic_file topic = build_topic_file(source);
  const auto& offsets = topic.topic_offsets;

  std::map<std::string, std::vector<std::uint8_t>> files;
  files["|SYSTEM"] = system_file(source);
  files["|TOPIC"] = topic.data;
  files["|FONT"] = font_file();

  std::map<std::int32_t, std::size_t> by_hash;  // ordered as readers search it: signed
  for (std::size_t t = 0; t < source.topics.size(); ++t) {
    const auto [at, added] = by_hash.emplace(context_hash(source.topics[t].id), t);
    if (!added)
      throw std::runtime_error("context ids \"" + source.topics[at->second].id + "\" and \"" +
                               source.topics[t].id + "\" have the same hash");
  }
  std::vector<std::vector<std::uint8_t>> entries;
  for (const auto& [hash, t] : by_hash) {
    Bytes e;
    e.i32(hash);
    e.u32(offsets[t]);
    entries.push_back(std::move(e.data));
  }
  files["|CONTEXT"] = btree("L4", 0x0002, 0x800, entries, "|CONTEXT");

  Bytes map;
  std::vector<std::size_t> mapped;
  for (std::size_t t = 0; t < source.topics.size(); ++t)
    if (source.topics[t].map) mapped.push_back(t);
  map.u16(static_cast<unsigned>(mapped.size()));
  for (std::size_t t : mapped) {
    map.i32(*source.topics[t].map);
    map.u32(offsets[t]);
  }
  files["|CTXOMAP"] = map.data;

  entries.clear();
  for (std::size_t t = 0; t < source.topics.size(); ++t) {
    Bytes e;
    e.u32(offsets[t]);
    e.sz(source.topics[t].title);
    entries.push_back(std::move(e.data));
  }
  files["|TTLBTREE"] = btree("Lz", 0x0002, 0x800, entries, "|TTLBTREE");

  std::map<std::string, std::vector<std::uint32_t>> keywords;
  for (std::size_t t = 0; t < source.topics.size(); ++t)
    for (const std::string& k : source.topics[t].keywords) {
      auto& targets = keywords[k];
      if (std::find(targets.begin(), targets.end(), offsets[t]) == targets.end())
        targets.push_back(offsets[t]);
    }
  Bytes keyword_data;
  entries.clear();
  for (const auto& [keyword, targets] : keywords) {
    Bytes e;
    e.sz(keyword);
    e.u16(static_cast<unsigned>(targets.size()));
    e.u32(static_cast<std::uint32_t>(keyword_data.data.size()));
    for (std::uint32_t offset : targets) keyword_data.u32(offset);
    entries.push_back(std::move(e.data));
  }
  files["|KWBTREE"] = btree("F24", 0x0002, 0x800, entries, "|KWBTREE");
  files["|KWDATA"] = keyword_data.data;
  Bytes keyword_map;  // the first keyword of each leaf page
  keyword_map.u16(1);
  keyword_map.u32(0);
  keyword_map.u16(0);
  files["|KWMAP"] = keyword_map.data;

  // The directory comes last, after the files it points to, which follow the header in the
  // directory's own order.
  constexpr std::size_t header_size = 16;
  constexpr std::size_t file_header_size = 9;
  std::size_t offset = header_size;
  entries.clear();
  for (const auto& [name, data] : files) {
    Bytes e;
    e.sz(name);
    e.u32(static_cast<std::uint32_t>(offset));
    entries.push_back(std::move(e.data));
    offset += file_header_size + data.size();
  }
  const std::size_t directory_offset = offset;
  const auto directory = btree("z4", 0x0402, 0x400, entries, "the directory");
  const std::size_t total = directory_offset + file_header_size + directory.size();

  Bytes out;
  out.u32(0x00035f3f);
  out.u32(static_cast<std::uint32_t>(directory_offset));
  out.u32(none);  // no free blocks
  out.u32(static_cast<std::uint32_t>(total));
  const auto internal_file = [&](const std::vector<std::uint8_t>& data) {
    out.u32(static_cast<std::uint32_t>(file_header_size + data.size()));  // reserved
    out.u32(static_cast<std::uint32_t>(data.size()));                     // used
    out.u8(4);
    out.append(data);
  };
  for (const auto& [name, data] : files) internal_file(data);
  internal_file(directory);
  return out.data;
}

}  // namespace hlpgen
