/*
 * Builds the page in one string, in document order: the head with its inline style, the contents
 * list, then a section for each topic. write_help_page walks the topics twice, so list and
 * sections share their order and ids. Titles and span texts pass through the same escaping, and
 * paragraph_html adds links and bold around the escaped text.
 */
#include "html_writer.h"

namespace hlpgen {

namespace {

// The reader sees a sidebar of topics beside the text on a wide window, and the list above the
// text on a narrow one; the topic a link leads to is marked, as the help viewer shows one topic.
constexpr const char* kStyle = R"(body {
  margin: 0;
  font: 15px/1.5 "Segoe UI", Tahoma, Verdana, sans-serif;
  color: #1f2328;
  background: #fff;
}
nav {
  padding: 16px 24px;
  background: #f3f5f8;
  border-bottom: 1px solid #d8dde4;
}
nav h2 {
  margin: 0 0 8px;
  font-size: 13px;
  text-transform: uppercase;
  letter-spacing: 0.06em;
  color: #57606a;
}
nav ul {
  margin: 0;
  padding: 0;
  list-style: none;
}
nav li {
  margin: 2px 0;
}
main {
  max-width: 44em;
  padding: 8px 32px 48px;
}
section {
  padding-top: 8px;
  border-top: 1px solid #e4e8ee;
}
section:first-child {
  border-top: none;
}
h1 {
  font-size: 26px;
  margin: 16px 0 8px;
}
h2 {
  font-size: 20px;
  margin: 16px 0 8px;
}
section:target h1,
section:target h2 {
  color: #0b5cad;
}
a {
  color: #0b5cad;
  text-decoration: none;
}
a:hover {
  text-decoration: underline;
}
ul {
  padding-left: 24px;
}
@media (min-width: 760px) {
  nav {
    position: fixed;
    top: 0;
    bottom: 0;
    left: 0;
    width: 220px;
    overflow-y: auto;
    box-sizing: border-box;
    border-bottom: none;
    border-right: 1px solid #d8dde4;
  }
  main {
    margin-left: 220px;
  }
}
)";

// Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
// above, so they reach the default case and are copied unchanged.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The fragment has to be spelled exactly like the section's id attribute, so both places use the
// id unchanged.
std::string link(const std::string& id, const std::string& text) {
  return "<a href=\"#" + id + "\">" + escaped(text) + "</a>";
}

std::string paragraph_html(const Paragraph& paragraph) {
  std::string out;
  for (const Span& span : paragraph.spans) {
    // An empty jump marks plain text. Bold is put around the finished piece, so a bold jump has
    // its link inside the strong element.
    std::string piece = span.jump.empty() ? escaped(span.text) : link(span.jump, span.text);
    out += span.bold ? "<strong>" + piece + "</strong>" : piece;
  }
  return out;
}

}  // namespace

std::string write_help_page(const HelpSource& source) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>" + escaped(source.title) + "</title>\n<style>\n" + kStyle + "</style>\n";
  page += "</head>\n<body>\n<nav>\n<h2>Contents</h2>\n<ul>\n";
  for (const Topic& topic : source.topics) page += "<li>" + link(topic.id, topic.title) + "</li>\n";
  page += "</ul>\n</nav>\n<main>\n";
  // Keep this a reference: the heading is chosen by comparing addresses, and a copy of the topic
  // would never match the first element.
  for (const Topic& topic : source.topics) {
    // The first topic is the contents topic, where the help opens.
    const char* heading = &topic == &source.topics.front() ? "h1" : "h2";
    page += "<section id=\"" + topic.id + "\">\n<" + heading + ">" + escaped(topic.title) + "</" +
            heading + ">\n";
    bool in_list = false;
    for (const Paragraph& paragraph : topic.paragraphs) {
      // A list opens or closes only where the item flag changes. With flags no, yes, yes, no it
      // opens before the second paragraph and closes before the fourth.
      if (paragraph.item != in_list) page += paragraph.item ? "<ul>\n" : "</ul>\n";
      in_list = paragraph.item;
      const char* element = paragraph.item ? "li" : "p";
      page += std::string("<") + element + ">" + paragraph_html(paragraph) + "</" + element + ">\n";
    }
    // A topic that ends on an item has no later change of flag to close its list.
    if (in_list) page += "</ul>\n";
    page += "</section>\n";
  }
  page += "</main>\n</body>\n</html>\n";
  return page;
}

}  // namespace hlpgen
