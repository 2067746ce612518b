#include "program_fixture.h"

#include <algorithm>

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
