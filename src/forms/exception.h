// The form library's errors. An error raised inside an event handler, a form's creation or its
// destruction is caught by the form library and shown in the application's error box.
#pragma once

#include <stdexcept>
#include <string>

namespace forms {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace forms
