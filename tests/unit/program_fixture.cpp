#include "program_fixture.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

void AddOutline(const platform::AccessibleObject& object, const std::string& indent,
                std::vector<std::string>& lines) {
  using namespace platform::win;
  const std::map<std::uint32_t, std::string> kRoles{{ROLE_SYSTEM_DIALOG, "dialog"},
                                                    {ROLE_SYSTEM_PANE, "pane"},
                                                    {ROLE_SYSTEM_GRAPHIC, "graphic"},
                                                    {ROLE_SYSTEM_STATICTEXT, "text"},
                                                    {ROLE_SYSTEM_PUSHBUTTON, "button"}};
  const std::pair<std::uint32_t, const char*> kStates[] = {
      {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_READONLY, "readonly"},
      {STATE_SYSTEM_FOCUSABLE, "focusable"},     {STATE_SYSTEM_FOCUSED, "focused"},
      {STATE_SYSTEM_PRESSED, "pressed"},         {STATE_SYSTEM_DEFAULT, "default"}};
  auto role = kRoles.find(object.role);
  std::string line = indent + (role != kRoles.end() ? role->second : Arg(object.role));
  if (!object.name.empty()) line += " " + Quoted(object.name);
  std::uint32_t state = object.state;
  for (const auto& [bit, name] : kStates) {
    if (state & bit) line += std::string(" ") + name;
    state &= ~bit;
  }
  if (state != 0) line += " state " + Arg(state);
  if (!object.defaultAction.empty()) line += " " + object.defaultAction;
  const platform::Rect& at = object.location;
  line += " @" + Arg(at.left) + "," + Arg(at.top) + "," + Arg(at.right) + "," + Arg(at.bottom);
  lines.push_back(line);
  for (const platform::AccessibleObject& child : object.children) {
    AddOutline(child, indent + "  ", lines);
  }
}

}  // namespace

std::vector<std::string> Outline(const std::optional<platform::AccessibleObject>& object) {
  std::vector<std::string> lines;
  if (object) AddOutline(*object, "", lines);
  return lines;
}

bool PlatformTest::Visible(std::string_view className) const {
  platform::Hwnd hwnd = os.Handle(className);
  return hwnd != platform::Hwnd{} && os.WindowOf(hwnd).visible;
}

testing::AssertionResult PlatformTest::BoxShows(std::string_view text, std::uint32_t type) const {
  const std::vector<fake::MessageBox>& boxes = os.OpenMessageBoxes();
  if (boxes.size() != 1) {
    return testing::AssertionFailure() << boxes.size() << " message boxes are up, not one";
  }
  const fake::MessageBox& box = boxes.back();
  if (box.text != text || box.caption != "Dusktray" || box.type != type) {
    return testing::AssertionFailure()
           << "the box shows " << Quoted(box.text) << ", captioned " << Quoted(box.caption)
           << ", of type " << box.type << "; expected " << Quoted(text)
           << ", captioned \"Dusktray\", of type " << type;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult InOrder(const std::vector<std::string>& calls,
                                 const std::vector<std::string>& expected) {
  auto at = calls.begin();
  for (const std::string& call : expected) {
    at = std::find(at, calls.end(), call);
    if (at == calls.end()) {
      testing::AssertionResult failure = testing::AssertionFailure();
      failure << "missing, or out of order: " << call << "\nthe calls were:\n";
      for (const std::string& made : calls) failure << "  " << made << "\n";
      return failure;
    }
    ++at;
  }
  return testing::AssertionSuccess();
}

std::size_t IndexOf(const std::vector<std::string>& calls, std::string_view prefix) {
  auto found = std::find_if(calls.begin(), calls.end(),
                            [&](const std::string& call) { return call.starts_with(prefix); });
  return static_cast<std::size_t>(found - calls.begin());
}

std::vector<std::string> Drawn(fake::FakePlatform& os, const std::vector<platform::Hwnd>& windows) {
  os.Do([&os, &windows] {
    for (platform::Hwnd hwnd : windows) os.InvalidateRect(hwnd, nullptr, false);
  });
  os.ClearCalls();
  const std::size_t firstText = os.Texts().size();
  os.Settle();
  std::vector<std::string> drawn;
  for (platform::Hwnd hwnd : windows) {
    const fake::Window& window = os.WindowOf(hwnd);
    const platform::WindowParams& at = window.params;
    std::uint64_t digest = 14695981039346656037u;  // FNV-1a over the pixels
    for (std::uint32_t pixel : window.surface.pixels) digest = (digest ^ pixel) * 1099511628211u;
    const std::optional<platform::Font> font = os.FontOf(window.font);
    drawn.push_back(
        window.name + (hwnd == windows.front() ? "" : " at " + Arg(at.x) + ", " + Arg(at.y)) +
        " size " + Arg(at.width) + "x" + Arg(at.height) + " client " +
        fake::Rect(os.ClientRect(hwnd)) + " font " +
        (font ? Quoted(font->face) + " " + Arg(font->height) + (font->bold ? " bold" : "") : "-") +
        " pixels " + Arg(window.surface.width) + "x" + Arg(window.surface.height) + " " +
        Arg(digest));
  }
  for (std::size_t i = firstText; i < os.Texts().size(); ++i) {
    const fake::DrawnText& text = os.Texts()[i];
    drawn.push_back("text " + Quoted(text.text) + " in " + os.WindowOf(text.window).name + " " +
                    fake::Rect(text.rect) + " " + Arg(text.font.height) +
                    (text.font.bold ? " bold" : ""));
  }
  // Each call names the drawing context, which is new at each painting.
  for (const std::string& call : os.CallsTo({"DrawIconEx"})) {
    drawn.push_back("icon" + call.substr(call.find(',')));
  }
  return drawn;
}
