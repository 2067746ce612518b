// Controls placed on forms.
#pragma once

#include <string>

#include "forms/component.h"

namespace forms {

class TLabel : public TComponent {
 public:
  using TComponent::TComponent;
  std::string Caption;
};

}  // namespace forms
