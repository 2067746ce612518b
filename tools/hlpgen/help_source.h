// The plain-text help source and its parser.
//
// A source file is a sequence of lines:
//
//   @title Dusktray Help            the help file's title, shown in the viewer's caption;
//                                   once, before the first topic
//   @topic contents Dusktray Help   starts a topic: its context id, then its title; the first
//                                   topic is the contents topic
//   @keywords tray icon; Alt+1      index entries of the topic, separated by ";"
//   @map 0                          a help context number that opens the topic
//
// @keywords and @map follow their @topic line directly. Every other non-blank line is text.
// Blank lines separate paragraphs; a line beginning with "- " starts an indented list item,
// and the lines after it continue the item. Within text, **bold** marks bold text and
// [[logoff|LogOff]] a jump to the topic with the context id "logoff" showing "LogOff".
//
// Context ids use the characters WinHelp 3.1 allows in them: letters, digits, "_" and ".";
// WinHelp compares them without regard to case. The text is plain printable ASCII.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hlpgen {

struct Span {
  std::string text;
  bool bold = false;
  std::string jump;  // context id of the target topic; empty for plain text
};

struct Paragraph {
  bool item = false;
  std::vector<Span> spans;
};

struct Topic {
  std::string id;
  std::string title;
  std::vector<std::string> keywords;
  std::optional<std::int32_t> map;
  std::vector<Paragraph> paragraphs;
};

struct HelpSource {
  std::string title;
  std::vector<Topic> topics;
};

class SourceError : public std::runtime_error {
 public:
  SourceError(int line, const std::string& message);
  int line() const { return line_; }

 private:
  int line_;
};

// Throws SourceError for anything the help file could not represent or that would leave a
// jump without its target.
HelpSource parse_help_source(std::string_view text);

}  // namespace hlpgen
