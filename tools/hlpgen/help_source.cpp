/*
 * Turns the plain-text help source into a HelpSource tree in one pass over the lines, throwing
 * SourceError at the first problem. Directive lines start topics or fill in the newest one, while
 * text lines gather in a paragraph buffer that a blank line, list item, directive or the end of
 * input closes. Closing a paragraph splits it into spans and notes its jumps, which are checked
 * against the topics only after the last line, so a jump may point forward.
 */
#include "help_source.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace hlpgen {

// Line numbers start at 1; 0 stands for an error of the source as a whole and leaves out the "line
// N: " prefix.
SourceError::SourceError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
      line_(line) {}

namespace {

// Strips spaces only, which is enough because the parser refuses tabs and other control characters
// before it trims.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool is_context_id(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
}

std::string folded(std::string_view id) {
  std::string out(id);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Splits a joined paragraph in one scan: "see [[logoff|LogOff]] **now**" gives "see ", a jump
// "LogOff", " " and a bold "now". A single "*" or "[" stays ordinary text, and a jump inside bold
// text is bold too.
std::vector<Span> parse_spans(std::string_view text, int line) {
  std::vector<Span> spans;
  std::string plain;
  bool bold = false;
  const auto flush = [&] {
    if (!plain.empty()) spans.push_back({plain, bold, {}});
    plain.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, 2) == "**") {
      // The text so far belongs to the old weight, so it must be flushed before bold flips.
      flush();
      bold = !bold;
      i += 2;
    } else if (text.substr(i, 2) == "[[") {
      const auto end = text.find("]]", i + 2);
      if (end == std::string_view::npos) throw SourceError(line, "\"[[\" without \"]]\"");
      const auto inner = text.substr(i + 2, end - i - 2);
      const auto bar = inner.find('|');
      // Both parts are required: this refuses a missing bar or empty text, and is_context_id
      // refuses an empty target.
      if (bar == std::string_view::npos || bar + 1 == inner.size())
        throw SourceError(line, "a jump is written [[target|text]]");
      const auto target = inner.substr(0, bar);
      if (!is_context_id(target))
        throw SourceError(line, "bad context id \"" + std::string(target) + "\"");
      if (inner.find("**") != std::string_view::npos)
        throw SourceError(line, "\"**\" inside a jump's text");
      flush();
      spans.push_back({std::string(inner.substr(bar + 1)), bold, std::string(target)});
      i = end + 2;
    } else {
      plain += text[i++];
    }
  }
  if (bold) throw SourceError(line, "\"**\" without its closing \"**\"");
  flush();
  return spans;
}

}  // namespace

HelpSource parse_help_source(std::string_view text) {
  HelpSource source;
  std::map<std::string, int> topic_lines;  // folded context id -> line of its @topic
  std::vector<std::pair<std::string, int>> jumps;

  std::string paragraph;
  bool item = false;
  // The line where the paragraph began; errors in its markup or jumps name this line even when
  // they sit on a continuation line.
  int paragraph_line = 0;
  bool in_topic_header = false;
  // An empty buffer means no open paragraph, so extra calls do nothing. Text is accepted only
  // after a @topic, so topics.back() exists whenever the buffer is filled.
  const auto end_paragraph = [&] {
    if (paragraph.empty()) return;
    Paragraph p{item, parse_spans(paragraph, paragraph_line)};
    for (const Span& span : p.spans)
      if (!span.jump.empty()) jumps.emplace_back(span.jump, paragraph_line);
    source.topics.back().paragraphs.push_back(std::move(p));
    paragraph.clear();
  };

  int line_number = 0;
  for (std::size_t start = 0; start < text.size();) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // At the last line this moves start past the end and stops the loop; a final newline adds no
    // extra empty line.
    start = end + 1;
    ++line_number;
    // CRLF input is accepted because the "\r" goes before the character check, which would refuse
    // it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (char c : line)
      if (c < 0x20 || c > 0x7e)
        throw SourceError(line_number, "only printable ASCII characters are allowed");

    if (!line.empty() && line.front() == '@') {
      // Must come before a new topic is added, or the open paragraph would land in that topic.
      end_paragraph();
      const auto space = line.find(' ');
      const std::string_view directive = line.substr(0, space);
      const std::string_view rest =
          space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));
      if (directive == "@title") {
        if (!source.topics.empty() || !source.title.empty())
          throw SourceError(line_number, "@title comes once, before the first @topic");
        if (rest.empty()) throw SourceError(line_number, "@title needs a title");
        source.title = rest;
      } else if (directive == "@topic") {
        const auto gap = rest.find(' ');
        const std::string_view id = rest.substr(0, gap);
        const std::string_view title =
            gap == std::string_view::npos ? std::string_view{} : trim(rest.substr(gap));
        if (!is_context_id(id))
          throw SourceError(line_number, "bad context id \"" + std::string(id) + "\"");
        if (title.empty()) throw SourceError(line_number, "@topic needs a title");
        // Keyed by the folded id, so "LogOff" after "logoff" is a duplicate.
        if (const auto [at, added] = topic_lines.emplace(folded(id), line_number); !added)
          throw SourceError(line_number, "context id \"" + std::string(id) +
                                             "\" already used on line " +
                                             std::to_string(at->second));
        source.topics.push_back({std::string(id), std::string(title), {}, {}, {}});
        in_topic_header = true;
      } else if (directive == "@keywords" || directive == "@map") {
        if (!in_topic_header)
          throw SourceError(line_number, std::string(directive) + " belongs directly under @topic");
        Topic& topic = source.topics.back();
        if (directive == "@map") {
          std::int32_t number = 0;
          const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
          // The number must fill the whole argument and fit 32 bits: "12x" and "3000000000" are
          // refused, "-5" is accepted.
          if (rest.empty() || ec != std::errc{} || ptr != rest.data() + rest.size())
            throw SourceError(line_number, "@map needs a number");
          topic.map = number;
        } else {
          // The "<=" gives an empty argument or a trailing ";" one more round, which ends in the
          // empty keyword error: for "a;" from becomes 2, equal to the size.
          for (std::size_t from = 0; from <= rest.size();) {
            auto semicolon = rest.find(';', from);
            if (semicolon == std::string_view::npos) semicolon = rest.size();
            const auto keyword = trim(rest.substr(from, semicolon - from));
            if (keyword.empty()) throw SourceError(line_number, "empty keyword");
            topic.keywords.emplace_back(keyword);
            from = semicolon + 1;
          }
        }
      } else {
        throw SourceError(line_number, "unknown directive " + std::string(directive));
      }
      continue;
    }

    const std::string_view words = trim(line);
    if (words.empty()) {
      end_paragraph();
      continue;
    }
    if (source.topics.empty()) throw SourceError(line_number, "text before the first @topic");
    // Text closes the topic's header; blank lines leave it open.
    in_topic_header = false;
    // Tests the untrimmed line, so an indented "- " is ordinary text.
    if (line.starts_with("- ")) {
      end_paragraph();
      item = true;
      paragraph_line = line_number;
      paragraph = trim(line.substr(2));
    } else if (paragraph.empty()) {
      item = false;
      paragraph_line = line_number;
      paragraph = words;
    } else {
      paragraph += ' ';
      paragraph += words;
    }
  }
  if (source.topics.empty()) throw SourceError(0, "the source has no @topic");
  end_paragraph();
  if (source.title.empty()) throw SourceError(0, "the source has no @title");

  for (const auto& [target, line] : jumps) {
    const auto found = std::find_if(source.topics.begin(), source.topics.end(),
                                    [&](const Topic& t) { return t.id == target; });
    if (found == source.topics.end())
      throw SourceError(line, "jump to unknown topic \"" + target + "\"");
  }
  return source;
}

}  // namespace hlpgen
