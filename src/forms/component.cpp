#include "forms/component.h"

#include <algorithm>

namespace forms {

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  LeaveOwner();
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();  // each removes itself
}

void TComponent::LeaveOwner() {
  if (owner_) std::erase(owner_->components_, this);
  owner_ = nullptr;
}

void TComponent::LoadedAll() {
  for (TComponent* component : std::vector(components_)) component->Loaded();
}

}  // namespace forms
