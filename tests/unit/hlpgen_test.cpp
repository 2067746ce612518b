// The help-file generator, checked by reading its output back with a small reader of our own,
// written from the format's description: the directory B+ tree, |SYSTEM, the compressed topic
// blocks and the addresses that point into them, and the trees that find topics. The HTML page
// is read back as a browser finds its way in it: anchors, links, and the text without its tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "help_source.h"
#include "hlp_writer.h"
#include "html_writer.h"
#include "lz77.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint16_t u16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
std::uint32_t u32(const Bytes& b, std::size_t at) {
  return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
std::string sz(const Bytes& b, std::size_t at) {
  std::string s;
  while (b.at(at)) s += static_cast<char>(b[at++]);
  return s;
}
Bytes slice(const Bytes& b, std::size_t at, std::size_t size) {
  EXPECT_LE(at + size, b.size());
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
               b.begin() + static_cast<std::ptrdiff_t>(std::min(at + size, b.size())));
}

// Flag bytes read from their lowest bit; a set bit is a word of 12 bits distance - 1 and
// 4 bits length - 3, copied byte by byte so that a copy may overlap its own output.
Bytes lz77_expand(const Bytes& in) {
  Bytes out;
  for (std::size_t at = 0; at < in.size();) {
    const unsigned flags = in[at++];
    for (int bit = 0; bit < 8 && at < in.size(); ++bit) {
      if (flags & (1u << bit)) {
        const unsigned code = u16(in, at);
        at += 2;
        const std::size_t distance = (code & 0xfff) + 1;
        EXPECT_LE(distance, out.size()) << "a match reaches before the start";
        if (distance > out.size()) return out;
        for (unsigned n = (code >> 12) + 3; n > 0; --n) out.push_back(out[out.size() - distance]);
      } else {
        out.push_back(in[at++]);
      }
    }
  }
  return out;
}

// Calls leaf(page, at) for every entry of a B+ tree, in order, and returns how many there were.
// leaf returns the entry's size. Checks what a reader relies on to search the tree.
template <typename Leaf>
std::size_t walk_btree(const Bytes& tree, const std::string& structure, Leaf leaf) {
  EXPECT_EQ(u16(tree, 0), 0x293b);
  const std::size_t page_size = u16(tree, 4);
  EXPECT_EQ(sz(tree, 6), structure);
  EXPECT_EQ(u16(tree, 28), 0xffff);
  const std::size_t levels = u16(tree, 32);
  const std::size_t expected = u32(tree, 34);
  EXPECT_EQ(tree.size(), 38 + u16(tree, 30) * page_size) << "pages";
  const auto page_at = [&](std::size_t page) { return 38 + page * page_size; };
  std::size_t page = u16(tree, 26);
  for (std::size_t level = 1; level < levels; ++level) page = u16(tree, page_at(page) + 4);
  std::size_t count = 0;
  for (std::uint16_t previous = 0xffff;;) {
    const std::size_t start = page_at(page);
    EXPECT_EQ(u16(tree, start + 4), previous);
    std::size_t at = start + 8;
    for (std::size_t e = u16(tree, start + 2); e > 0; --e) at += leaf(tree, at);
    EXPECT_EQ(u16(tree, start), start + page_size - at) << "unused bytes of page " << page;
    count += u16(tree, start + 2);
    previous = static_cast<std::uint16_t>(page);
    if (u16(tree, start + 6) == 0xffff) break;
    page = u16(tree, start + 6);
  }
  EXPECT_EQ(count, expected);
  return count;
}

struct Read_topic {
  std::string title;
  std::uint32_t offset;                 // TOPICOFFSET
  std::vector<std::string> paragraphs;  // text with **bold** and [[#hash|text]] marked
};

struct Read_help {
  std::map<std::string, Bytes> files;
  std::string title;
  std::uint32_t contents = 0;
  std::size_t blocks = 0;
  std::vector<Read_topic> topics;
  std::map<std::int32_t, std::uint32_t> contexts;  // hash -> TOPICOFFSET
  std::map<std::int32_t, std::uint32_t> maps;      // help context number -> TOPICOFFSET
  std::map<std::uint32_t, std::string> titles;     // TOPICOFFSET -> title, from |TTLBTREE
  std::map<std::string, std::vector<std::uint32_t>> keywords;

  const Read_topic* topic_at(std::uint32_t offset) const {
    for (const Read_topic& t : topics)
      if (t.offset == offset) return &t;
    return nullptr;
  }
};

struct Cursor {
  const Bytes& b;
  std::size_t at;
  unsigned byte() { return b.at(at++); }
  unsigned word() {
    at += 2;
    return u16(b, at - 2);
  }
  std::uint32_t dword() {
    at += 4;
    return u32(b, at - 4);
  }
  unsigned packed_ushort() { return b.at(at) & 1 ? word() / 2 : byte() / 2; }
  int packed_short() {
    return b.at(at) & 1 ? static_cast<int>(word() / 2) - 0x4000
                        : static_cast<int>(byte() / 2) - 0x40;
  }
  std::int32_t packed_long() {
    return b.at(at) & 1 ? static_cast<std::int32_t>(dword() / 2) - 0x40000000
                        : static_cast<std::int32_t>(word() / 2) - 0x4000;
  }
};

// One text record: the paragraph layout, then strings and formatting commands in turn.
std::string read_paragraph(const Bytes& data1, const Bytes& text) {
  Cursor c{data1, 0};
  const std::int32_t layout_size = c.packed_long();
  EXPECT_EQ(c.packed_ushort(), text.size()) << "TopicLength";
  EXPECT_EQ(layout_size, static_cast<std::int32_t>(data1.size() - c.at)) << "TopicSize";
  EXPECT_EQ(c.byte(), 0x00u);
  EXPECT_EQ(c.byte(), 0x80u);
  c.word();
  const unsigned flags = c.word();
  if (flags & 0x0001) c.packed_long();
  for (unsigned bit = 0x0002; bit <= 0x0040; bit <<= 1)
    if (flags & bit) c.packed_short();
  EXPECT_EQ(flags & ~0x007fu, 0u) << "borders or tabs";

  std::string out;
  std::size_t string_at = 0;
  bool bold = false;
  for (;;) {
    if (string_at >= text.size()) {
      ADD_FAILURE() << "text ends before the record's end";
      return out;
    }
    const std::string piece = sz(text, string_at);
    string_at += piece.size() + 1;
    out += piece;
    const unsigned command = c.byte();
    if (command == 0xff) break;
    if (command == 0x80) {
      const bool now_bold = c.word() == 2;
      if (now_bold != bold) out += "**";
      bold = now_bold;
    } else if (command == 0xe3) {
      out += "[[#" + std::to_string(static_cast<std::int32_t>(c.dword())) + "|";
    } else if (command == 0x89) {
      out += "]]";
    } else if (command != 0x82) {
      ADD_FAILURE() << "command " << command;
      return out;
    }
  }
  if (bold) out += "**";
  EXPECT_EQ(string_at, text.size()) << "text left after the record's end";
  EXPECT_EQ(c.at, data1.size()) << "formatting left after the record's end";
  return out;
}

void read_topics(Read_help& help) {
  const Bytes& topic = help.files.at("|TOPIC");
  EXPECT_EQ(topic.size() % 4096, 0u);
  help.blocks = topic.size() / 4096;
  std::vector<Bytes> blocks;
  for (std::size_t b = 0; b < help.blocks; ++b) {
    blocks.push_back(lz77_expand(slice(topic, b * 4096 + 12, 4096 - 12)));
    EXPECT_LE(blocks.back().size(), 0x4000u) << "block " << b;
  }

  std::uint32_t pos = u32(topic, 4);
  std::uint32_t previous = 0xffffffff;
  std::uint32_t last_header = 0;
  std::size_t block = 0;
  std::uint32_t characters = 0;
  std::uint32_t expected_next_topic = pos;
  std::optional<std::uint32_t> expected_scroll;
  while (pos != 0xffffffff) {
    const std::size_t b = (pos - 12) / 0x4000;
    const std::size_t offset = (pos - 12) % 0x4000;
    ASSERT_LT(b, blocks.size());
    if (b != block || pos == u32(topic, 4)) {
      // The first record of a block: its header must say so, and where the chain was.
      EXPECT_EQ(u32(topic, b * 4096 + 4), pos) << "FirstTopicLink of block " << b;
      EXPECT_EQ(u32(topic, b * 4096), previous) << "LastTopicLink of block " << b;
      EXPECT_EQ(u32(topic, b * 4096 + 8), last_header) << "LastTopicHeader of block " << b;
      block = b;
      characters = 0;
    }
    const Bytes& data = blocks[b];
    ASSERT_LE(offset + 21, data.size());
    const std::size_t size = u32(data, offset);
    const std::size_t size2 = u32(data, offset + 4);
    const std::size_t size1 = u32(data, offset + 16);
    ASSERT_LE(offset + size, data.size()) << "record at " << pos << " leaves its block";
    EXPECT_EQ(size, size1 + size2);
    EXPECT_EQ(u32(data, offset + 8), previous);
    const unsigned record = data[offset + 20];
    const Bytes data1 = slice(data, offset + 21, size1 - 21);
    const Bytes data2 = slice(data, offset + size1, size2);
    if (record == 0x02) {
      EXPECT_EQ(pos, expected_next_topic) << "NextTopic of the topic before";
      if (expected_scroll) ADD_FAILURE() << "Scroll points past its topic";
      Cursor c{data1, 0};
      c.dword();
      c.dword();
      c.dword();
      c.dword();
      const std::uint32_t nonscroll = c.dword();
      const std::uint32_t scroll = c.dword();
      expected_next_topic = c.dword();
      const std::uint32_t next = u32(data, offset + 12);
      if (next != 0xffffffff) {
        EXPECT_EQ(nonscroll, next) << "the title is not scrolled";
      }
      if (scroll != 0xffffffff) expected_scroll = scroll;
      last_header = pos;
      // The last header only ends the chain.
      if (next != 0xffffffff)
        help.topics.push_back({std::string(data2.begin(), data2.end()),
                               static_cast<std::uint32_t>(b * 0x8000 + characters),
                               {}});
    } else {
      EXPECT_EQ(record, 0x20u);
      if (expected_scroll == pos) expected_scroll.reset();
      characters += static_cast<std::uint32_t>(size2);
      help.topics.back().paragraphs.push_back(read_paragraph(data1, data2));
    }
    previous = pos;
    pos = u32(data, offset + 12);
  }
  EXPECT_EQ(expected_next_topic, 0xffffffff);
}

Read_help read_help(const Bytes& file) {
  Read_help help;
  EXPECT_EQ(u32(file, 0), 0x00035f3fu);
  EXPECT_EQ(u32(file, 12), file.size());
  const std::size_t directory = u32(file, 4);
  const Bytes tree = slice(file, directory + 9, u32(file, directory + 4));
  std::string last_name;
  std::vector<std::pair<std::size_t, std::size_t>> extents{
      {directory, directory + 9 + tree.size()}};
  walk_btree(tree, "z4", [&](const Bytes& page, std::size_t at) {
    const std::string name = sz(page, at);
    EXPECT_LT(last_name, name) << "the directory is searched in strcmp order";
    last_name = name;
    const std::size_t header = u32(page, at + name.size() + 1);
    const std::size_t used = u32(file, header + 4);
    EXPECT_GE(u32(file, header), used + 9) << name;
    extents.emplace_back(header, header + 9 + used);
    help.files[name] = slice(file, header + 9, used);
    return name.size() + 5;
  });
  std::sort(extents.begin(), extents.end());
  for (std::size_t i = 1; i < extents.size(); ++i)
    EXPECT_LE(extents[i - 1].second, extents[i].first) << "internal files overlap";
  EXPECT_LE(extents.back().second, file.size());

  const Bytes& system = help.files.at("|SYSTEM");
  EXPECT_EQ(u16(system, 0), 0x036c);
  EXPECT_EQ(u16(system, 2), 21);
  EXPECT_EQ(u16(system, 10), 4) << "LZ77, 4 KiB blocks";
  for (std::size_t at = 12; at < system.size();) {
    const unsigned type = u16(system, at);
    const std::size_t size = u16(system, at + 2);
    if (type == 1) help.title = sz(system, at + 4);
    if (type == 3) help.contents = u32(system, at + 4);
    at += 4 + size;
  }

  read_topics(help);

  std::int32_t last_hash = INT32_MIN;
  walk_btree(help.files.at("|CONTEXT"), "L4", [&](const Bytes& page, std::size_t at) {
    const auto hash = static_cast<std::int32_t>(u32(page, at));
    EXPECT_LT(last_hash, hash) << "|CONTEXT is searched in signed order";
    last_hash = hash;
    help.contexts[hash] = u32(page, at + 4);
    return std::size_t{8};
  });
  walk_btree(help.files.at("|TTLBTREE"), "Lz", [&](const Bytes& page, std::size_t at) {
    help.titles[u32(page, at)] = sz(page, at + 4);
    return sz(page, at + 4).size() + 5;
  });
  const Bytes& keyword_data = help.files.at("|KWDATA");
  walk_btree(help.files.at("|KWBTREE"), "F24", [&](const Bytes& page, std::size_t at) {
    const std::string keyword = sz(page, at);
    const std::size_t count = u16(page, at + keyword.size() + 1);
    const std::size_t first = u32(page, at + keyword.size() + 3);
    for (std::size_t k = 0; k < count; ++k)
      help.keywords[keyword].push_back(u32(keyword_data, first + 4 * k));
    return keyword.size() + 7;
  });
  const Bytes& map = help.files.at("|CTXOMAP");
  EXPECT_EQ(map.size(), 2 + 8 * std::size_t{u16(map, 0)});
  for (std::size_t i = 0; i < u16(map, 0); ++i)
    help.maps[static_cast<std::int32_t>(u32(map, 2 + 8 * i))] = u32(map, 6 + 8 * i);
  return help;
}

// What read_paragraph gives for a source paragraph: jumps name their target by hash.
std::string expected_text(const hlpgen::Paragraph& p) {
  std::string out;
  bool bold = false;
  for (const hlpgen::Span& s : p.spans) {
    if (s.bold != bold) out += "**";
    bold = s.bold;
    out += s.jump.empty()
               ? s.text
               : "[[#" + std::to_string(hlpgen::context_hash(s.jump)) + "|" + s.text + "]]";
  }
  if (bold) out += "**";
  return out;
}

// Enough text for several topic blocks, with jumps across them. Repetitive text compresses
// so well that a block's decompressed size, not its compressed one, ends the block.
std::string large_source(bool repetitive) {
  static const char* const words[] = {"tray",     "icon",  "standby", "session",  "warning",
                                      "Windows",  "click", "menu",    "option",   "screen",
                                      "keyboard", "the",   "and",     "registry", "value"};
  std::uint32_t seed = 12345;
  const auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
  std::ostringstream s;
  s << "@title A Large Help\n\n";
  for (int t = 0; t < 40; ++t) {
    s << "@topic topic_" << t << " Topic number " << t << "\n";
    s << "@keywords Word " << t % 7 << "; Topic " << t << "\n";
    if (t % 10 == 3) s << "@map " << 100 + t << "\n";
    for (int p = 0; p < 4; ++p) {
      if (repetitive) seed = 12345;
      s << (p == 2 ? "- " : "\n");
      for (int w = 0; w < 60; ++w) {
        if (w == 17)
          s << "**" << words[next() % 15] << " " << next() << "** ";
        else if (w == 33)
          s << "[[topic_" << next() % 40 << "|see topic " << next() << "]] ";
        else
          s << words[next() % 15] << (w % 9 == 8 ? ". " : " ");
      }
      s << "\n";
    }
    s << "\n";
  }
  return s.str();
}

TEST(HlpgenFile, TopicsAndTheirAddressesReadBack) {
  for (const bool repetitive : {false, true}) {
    SCOPED_TRACE(repetitive ? "repetitive text" : "varied text");
    const hlpgen::HelpSource source = hlpgen::parse_help_source(large_source(repetitive));
    const Read_help help = read_help(hlpgen::write_help_file(source));
    ASSERT_GE(help.blocks, 3u) << "the source must span several topic blocks";

    EXPECT_EQ(help.title, "A Large Help");
    ASSERT_EQ(help.topics.size(), source.topics.size());
    EXPECT_EQ(help.contents, help.topics.front().offset);
    for (std::size_t t = 0; t < source.topics.size(); ++t) {
      const hlpgen::Topic& want = source.topics[t];
      const Read_topic& got = help.topics[t];
      SCOPED_TRACE(want.id);
      EXPECT_EQ(got.title, want.title);
      ASSERT_EQ(got.paragraphs.size(), want.paragraphs.size() + 1);
      EXPECT_EQ(got.paragraphs[0], want.title);
      for (std::size_t p = 0; p < want.paragraphs.size(); ++p)
        EXPECT_EQ(got.paragraphs[p + 1], expected_text(want.paragraphs[p]));

      const auto context = help.contexts.find(hlpgen::context_hash(want.id));
      ASSERT_NE(context, help.contexts.end());
      EXPECT_EQ(context->second, got.offset) << "|CONTEXT";
      EXPECT_EQ(help.titles.at(got.offset), want.title) << "|TTLBTREE";
      if (want.map) {
        EXPECT_EQ(help.maps.at(*want.map), got.offset) << "|CTXOMAP";
      }
      for (const std::string& k : want.keywords) {
        const auto& targets = help.keywords.at(k);
        EXPECT_NE(std::find(targets.begin(), targets.end(), got.offset), targets.end()) << k;
      }
    }
    EXPECT_EQ(help.contexts.size(), source.topics.size());
    EXPECT_EQ(help.maps.size(), 4u);
  }
}

std::string dusktray_source() {
  std::ifstream in(DUSKTRAY_HELP_SOURCE);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HlpgenFile, DusktrayHelpReachesEveryTopicFromItsContents) {
  const Read_help help =
      read_help(hlpgen::write_help_file(hlpgen::parse_help_source(dusktray_source())));

  EXPECT_EQ(help.topic_at(help.maps.at(0)), &help.topics.front()) << "F1 opens the contents";
  std::set<const Read_topic*> reached{&help.topics.front()};
  std::vector<const Read_topic*> pending{&help.topics.front()};
  while (!pending.empty()) {
    const Read_topic* topic = pending.back();
    pending.pop_back();
    for (const std::string& p : topic->paragraphs)
      for (auto at = p.find("[[#"); at != std::string::npos; at = p.find("[[#", at + 1)) {
        const auto hash = static_cast<std::int32_t>(std::stol(p.substr(at + 3)));
        const Read_topic* target = help.topic_at(help.contexts.at(hash));
        ASSERT_NE(target, nullptr);
        if (reached.insert(target).second) pending.push_back(target);
      }
  }
  for (const Read_topic& t : help.topics) EXPECT_TRUE(reached.count(&t)) << t.title;
}

std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto m = std::sregex_iterator(text.begin(), text.end(), re); m != std::sregex_iterator();
       ++m)
    found.push_back((*m)[1]);
  return found;
}

// What a reader sees of the page: the text without tags, the entities decoded.
std::string page_text(const std::string& page) {
  std::string text = std::regex_replace(page, std::regex("<[^>]*>"), "");
  for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"},
                                  std::pair{"&quot;", "\""}, std::pair{"&amp;", "&"}})
    text = std::regex_replace(text, std::regex(entity), c);
  return text;
}

TEST(HlpgenPage, DusktrayHelpHasEveryTopicInOrderAndEveryLinkLandsOnAnAnchor) {
  const hlpgen::HelpSource source = hlpgen::parse_help_source(dusktray_source());
  const std::string page = hlpgen::write_help_page(source);

  std::vector<std::string> ids;
  for (const hlpgen::Topic& t : source.topics) ids.push_back(t.id);
  EXPECT_EQ(matches(page, "id=\"([^\"]*)\""), ids) << "one anchor a topic, in the source's order";

  const std::string::size_type first_topic = page.find("<section");
  ASSERT_NE(first_topic, std::string::npos);
  EXPECT_EQ(matches(page.substr(0, first_topic), "href=\"#([^\"]*)\""), ids)
      << "the contents list comes first and links to every topic";
  const std::set<std::string> anchors(ids.begin(), ids.end());
  for (const std::string& target : matches(page, "href=\"([^\"]*)\""))
    EXPECT_TRUE(target.starts_with("#") && anchors.count(target.substr(1))) << target;

  const std::string text = page_text(page.substr(first_topic));
  std::string::size_type at = 0;
  for (const hlpgen::Topic& t : source.topics) {
    SCOPED_TRACE(t.id);
    at = text.find(t.title, at);
    ASSERT_NE(at, std::string::npos) << "the title";
    for (const hlpgen::Paragraph& p : t.paragraphs) {
      std::string words;
      for (const hlpgen::Span& span : p.spans) words += span.text;
      at = text.find(words, at);
      ASSERT_NE(at, std::string::npos) << words;
    }
  }
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(matches(page, "<title>([^<]*)</title>"), std::vector<std::string>{source.title});
}

struct Page_case {
  const char* text;      // the text of topic a, which is followed by topic b
  const char* expected;  // a part of the page
};

void PrintTo(const Page_case& page, std::ostream* out) {
  *out << testing::PrintToString(std::string(page.text)) << " gives "
       << testing::PrintToString(std::string(page.expected));
}

class HlpgenPageMarkup : public testing::TestWithParam<Page_case> {};

TEST_P(HlpgenPageMarkup, ShowsTheSourceAsHtml) {
  const std::string page = hlpgen::write_help_page(hlpgen::parse_help_source(
      std::string("@title T & <U>\n@topic a A\n") + GetParam().text + "\n@topic b B\nEnd.\n"));
  EXPECT_NE(page.find(GetParam().expected), std::string::npos) << page;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, HlpgenPageMarkup,
    testing::Values(
        Page_case{"x < y & z > \"w\"", "<p>x &lt; y &amp; z &gt; &quot;w&quot;</p>"},
        Page_case{"", "<title>T &amp; &lt;U&gt;</title>"},
        Page_case{"", "<li><a href=\"#a\">A</a></li>\n<li><a href=\"#b\">B</a></li>\n</ul>"},
        Page_case{"", "<section id=\"a\">\n<h1>A</h1>\n"},
        Page_case{"", "</section>\n<section id=\"b\">\n<h2>B</h2>\n<p>End.</p>\n</section>"},
        Page_case{"See **bold** and [[b|the <B> topic]].",
                  "<p>See <strong>bold</strong> and <a href=\"#b\">the &lt;B&gt; topic</a>.</p>"},
        Page_case{"**[[b|Bold jump]]**", "<p><strong><a href=\"#b\">Bold jump</a></strong></p>"},
        Page_case{"Intro\n- one\n  more\n- two\n\nAfter",
                  "<p>Intro</p>\n<ul>\n<li>one more</li>\n<li>two</li>\n</ul>\n<p>After</p>"},
        Page_case{"- last", "<li>last</li>\n</ul>\n</section>"}));

TEST(HlpgenLz77, ExpandsToItsInput) {
  std::vector<Bytes> inputs{{}, {'x'}, Bytes(5000, 'a')};
  Bytes noise;
  for (std::uint32_t seed = 7; noise.size() < 9000;)
    noise.push_back((seed = seed * 69069 + 1) >> 24);
  inputs.push_back(noise);
  for (std::size_t distance : {4094, 4095, 4096, 4097}) {
    Bytes repeat(noise.begin(), noise.begin() + 40);  // a phrase, then again at distance
    repeat.resize(distance, '.');
    repeat.insert(repeat.end(), noise.begin(), noise.begin() + 40);
    for (std::size_t i = 40; i < distance; ++i) repeat[i] = noise[100 + i];
    inputs.push_back(repeat);
  }
  for (const Bytes& input : inputs) {
    SCOPED_TRACE(input.size());
    EXPECT_EQ(lz77_expand(hlpgen::lz77_compress(input)), input);
  }
  EXPECT_LT(hlpgen::lz77_compress(Bytes(5000, 'a')).size(), 700u);
}

struct Bad_source {
  const char* text;
  int line;
  const char* message;
};

void PrintTo(const Bad_source& source, std::ostream* out) {
  *out << testing::PrintToString(std::string(source.text));
}

class HlpgenSourceError : public testing::TestWithParam<Bad_source> {};

TEST_P(HlpgenSourceError, IsReportedWithItsLine) {
  try {
    hlpgen::parse_help_source(GetParam().text);
    FAIL() << "accepted";
  } catch (const hlpgen::SourceError& e) {
    EXPECT_EQ(e.line(), GetParam().line);
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, HlpgenSourceError,
    testing::Values(Bad_source{"@title T\n@topic a A\nSee [[b|B]].\n", 3, "unknown topic \"b\""},
                    Bad_source{"@title T\n@topic a A\nSee [[A|A]].\n", 3, "unknown topic \"A\""},
                    Bad_source{"@title T\n@topic a A\n@topic A B\n", 3, "already used on line 2"},
                    Bad_source{"@title T\n@topic a-b A\n", 2, "bad context id"},
                    Bad_source{"@title T\n@topic a\n", 2, "needs a title"},
                    Bad_source{"@title T\n@topic a A\nSee [[a|A.\n", 3, "without \"]]\""},
                    Bad_source{"@title T\n@topic a A\nSee [[a]].\n", 3, "[[target|text]]"},
                    Bad_source{"@title T\n@topic a A\nOne\n**two\n\nthree\n", 3, "closing \"**\""},
                    Bad_source{"@title T\n@topic a A\nCaf\xc3\xa9\n", 3, "printable ASCII"},
                    Bad_source{"@title T\nText\n@topic a A\n", 2, "before the first @topic"},
                    Bad_source{"@title T\n@topic a A\nText\n@keywords k\n", 4,
                               "directly under @topic"},
                    Bad_source{"@title T\n@topic a A\n@keywords k;;l\n", 3, "empty keyword"},
                    Bad_source{"@title T\n@topic a A\n@map zero\n", 3, "needs a number"},
                    Bad_source{"@title T\n@topic a A\n@see b\n", 3, "unknown directive @see"},
                    Bad_source{"@topic a A\n", 0, "no @title"},
                    Bad_source{"@title T\n", 0, "no @topic"}));

}  // namespace
