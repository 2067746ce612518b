// Ownership as the form library has it: an owner frees what it owns, the last added first.
#pragma once

#include <functional>
#include <vector>

namespace forms {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // Called once the owner's layout has been read completely.
  virtual void Loaded() {}

  // Frees the component; see FreeAndNil.
  virtual void Free() { delete this; }

 protected:
  void LoadedAll();          // calls Loaded on every owned component, in the order they were added
  void DestroyComponents();  // the last added first
  void LeaveOwner();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};

// Frees a component early and empties the owner's reference to it.
template <class T>
void FreeAndNil(T*& component) {
  T* doomed = component;
  component = nullptr;
  doomed->Free();
}

}  // namespace forms
