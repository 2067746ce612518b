#include "program.h"

#include <algorithm>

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
