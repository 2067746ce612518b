// Forms: top-level windows whose layout is data and whose behaviour is event handlers.
#pragma once

#include <functional>
#include <string>

#include "forms/window.h"

namespace forms {

enum class TBorderStyle { bsNone, bsDialog };
enum class TFormStyle { fsNormal, fsStayOnTop };

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class TForm : public TComponent, public TWindowHost {
 public:
  TForm(TComponent* AOwner, std::string className);
  ~TForm() override;

  // Layout.
  std::string Caption;
  TBorderStyle BorderStyle = TBorderStyle::bsNone;
  TFormStyle FormStyle = TFormStyle::fsNormal;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnDestroy;

  platform::Hwnd Handle();  // creates the window on first use
  bool Visible() const { return visible_; }
  void Show();
  void Hide();
  void Close();
  bool CloseQuery();
  int ShowModal();
  int ModalResult = mrNone;

  // The form library's creation and destruction steps around the constructor and destructor.
  void AfterConstruction();
  void BeforeDestruction();

 protected:
  std::intptr_t Dispatch(std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;

 private:
  void SetVisible(bool visible);

  std::string className_;
  bool visible_ = false;
  bool modal_ = false;
};

}  // namespace forms
