// The objects a screen reader reads a form by: each an IAccessible over one object of the
// portable description, which WM_GETOBJECT of any window of the form hands over whole, at that
// window's object. oleacc, ole32 and oleaut32 are looked up at run time, so that the exe starts
// where Active Accessibility is missing (Windows 95 and NT 4 without it): the window's standard
// object serves there.
#include "platform/win32/win32_native.h"

// After <windows.h>: IAccessible, its VARIANTs and BSTRs, and COM's start.
#include <objbase.h>
#include <oleacc.h>
#include <oleauto.h>

#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace platform {

namespace {

struct Functions {
  decltype(&::LresultFromObject) lresultFromObject;
  decltype(&::CreateStdAccessibleObject) createStdAccessibleObject;
  decltype(&::SysAllocStringLen) sysAllocStringLen;
  decltype(&::CoInitializeEx) coInitializeEx;
};

// Null where any of them is missing. COM is started on the user-interface thread, the one that
// answers WM_GETOBJECT, at the first question and for the rest of the run: the readers' calls
// come to the objects through its message loop.
const Functions* Loaded() {
  static const Functions functions{
      LoadSystemProc<decltype(&::LresultFromObject)>("oleacc.dll", "LresultFromObject"),
      LoadSystemProc<decltype(&::CreateStdAccessibleObject)>("oleacc.dll",
                                                             "CreateStdAccessibleObject"),
      LoadSystemProc<decltype(&::SysAllocStringLen)>("oleaut32.dll", "SysAllocStringLen"),
      LoadSystemProc<decltype(&::CoInitializeEx)>("ole32.dll", "CoInitializeEx")};
  static const bool ready = functions.lresultFromObject && functions.createStdAccessibleObject &&
                            functions.sysAllocStringLen && functions.coInitializeEx &&
                            SUCCEEDED(functions.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  return ready ? &functions : nullptr;
}

// IAccessible's type information, from oleacc's type library as Windows registers it: the
// interface's own, which calls the object's methods. Null where it cannot be loaded: the objects
// then answer IDispatch as having none. Loaded at the first call through IDispatch, for the rest
// of the run.
ITypeInfo* AccessibleTypeInfo() {
  static ITypeInfo* const info = []() -> ITypeInfo* {
    const auto loadRegTypeLib =
        LoadSystemProc<decltype(&::LoadRegTypeLib)>("oleaut32.dll", "LoadRegTypeLib");
    ITypeLib* library = nullptr;
    if (!loadRegTypeLib || FAILED(loadRegTypeLib(LIBID_Accessibility, 1, 1, 0, &library))) {
      return nullptr;
    }
    // The library describes the dual interface as a dispatch interface too: the interface is the
    // one that it implements.
    ITypeInfo* dispatch = nullptr;
    ITypeInfo* found = nullptr;
    HREFTYPE reference = 0;
    if (SUCCEEDED(library->GetTypeInfoOfGuid(__uuidof(IAccessible), &dispatch))) {
      if (SUCCEEDED(dispatch->GetRefTypeOfImplType(-1, &reference))) {
        dispatch->GetRefTypeInfo(reference, &found);
      }
      dispatch->Release();
    }
    library->Release();
    return found;
  }();
  return info;
}

// The description in reading order, each object before those on it: an object's index is its
// place, which WM_ACCESSIBLEACTION carries back to the window.
struct Tree {
  HWND hwnd;
  AccessibleObject root;
  struct Entry {
    const AccessibleObject* object;
    std::size_t parent;  // the root's is its own
    std::vector<std::size_t> children;
  };
  std::vector<Entry> entries;

  void Add(const AccessibleObject& object, std::size_t parent) {
    const std::size_t index = entries.size();
    entries.push_back({&object, parent, {}});
    if (index != parent) entries[parent].children.push_back(index);
    for (const AccessibleObject& child : object.children) Add(child, index);
  }
};

// A reader's text: the program's ANSI text as a BSTR, which the reader frees.
BSTR Text(const std::string& text) {
  const int length =
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  BSTR result = Loaded()->sysAllocStringLen(nullptr, static_cast<UINT>(length));
  if (result) {
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result, length);
  }
  return result;
}

class Accessible final : public IAccessible {
 public:
  Accessible(std::shared_ptr<const Tree> tree, std::size_t index)
      : tree_(std::move(tree)), index_(index) {}

  // IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid != __uuidof(IUnknown) && iid != __uuidof(IDispatch) && iid != __uuidof(IAccessible)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch, for the readers that script the objects: as IAccessible's type information
  // describes it, each call reaching the method of IAccessible that it names.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = AccessibleTypeInfo() ? 1 : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (!AccessibleTypeInfo()) return E_NOTIMPL;
    if (index != 0) return DISP_E_BADINDEX;
    *info = AccessibleTypeInfo();
    (*info)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!AccessibleTypeInfo()) return E_NOTIMPL;
    return AccessibleTypeInfo()->GetIDsOfNames(names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* wrongArgument) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!AccessibleTypeInfo()) return E_NOTIMPL;
    return AccessibleTypeInfo()->Invoke(static_cast<IAccessible*>(this), member, flags, parameters,
                                        result, exception, wrongArgument);
  }

  // IAccessible. The window's object is the parent of the form's own.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (index_ == 0) {
      return Loaded()->createStdAccessibleObject(tree_->hwnd, OBJID_WINDOW, __uuidof(IDispatch),
                                                 reinterpret_cast<void**>(parent));
    }
    return Object(Self().parent, parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<long>(Self().children.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    const std::size_t* index = Child(child);
    return index ? Object(*index, object) : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return TextOf(child, &AccessibleObject::name, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return None(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return None(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return NumberOf(child, &AccessibleObject::role, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return NumberOf(child, &AccessibleObject::state, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return None(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    if (!topic) return E_POINTER;
    *topic = 0;
    return None(child, file);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return None(child, shortcut);
  }
  // The object itself, or the one on it that has the focus or holds what has it.
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    if (Focused(index_)) return Self(focus);
    for (std::size_t child : Self().children) {
      if (HoldsFocus(child)) return Dispatch(child, focus);
    }
    focus->vt = VT_EMPTY;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    selection->vt = VT_EMPTY;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return TextOf(child, &AccessibleObject::defaultAction, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    const std::size_t* index = Resolve(child);
    if (!index) return E_INVALIDARG;
    const Rect& location = tree_->entries[*index].object->location;
    POINT corner{location.left, location.top};
    ::ClientToScreen(tree_->hwnd, &corner);
    *left = corner.x;
    *top = corner.y;
    *width = location.Width();
    *height = location.Height();
    return S_OK;
  }
  // Among the objects on the same one, in reading order, and to the first and last on it.
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    end->vt = VT_EMPTY;
    const std::size_t* from = Resolve(start);
    if (!from) return E_INVALIDARG;
    const Tree::Entry& entry = tree_->entries[*from];
    if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
      if (*from != index_ || entry.children.empty()) return S_FALSE;
      return Dispatch(
          direction == NAVDIR_FIRSTCHILD ? entry.children.front() : entry.children.back(), end);
    }
    if ((direction != NAVDIR_NEXT && direction != NAVDIR_PREVIOUS) || *from == 0) return S_FALSE;
    const std::vector<std::size_t>& siblings = tree_->entries[entry.parent].children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i] != *from) continue;
      if (direction == NAVDIR_NEXT && i + 1 < siblings.size())
        return Dispatch(siblings[i + 1], end);
      if (direction == NAVDIR_PREVIOUS && i > 0) return Dispatch(siblings[i - 1], end);
    }
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    hit->vt = VT_EMPTY;
    POINT point{x, y};
    ::ScreenToClient(tree_->hwnd, &point);
    if (!Contains(index_, point)) return S_FALSE;
    for (std::size_t child : Self().children) {
      if (Contains(child, point)) return Dispatch(child, hit);
    }
    return Self(hit);
  }
  // Done by the window, as it does a click: posted, so that the reader's call returns at once.
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    const std::size_t* index = Resolve(child);
    if (!index) return E_INVALIDARG;
    if (tree_->entries[*index].object->defaultAction.empty()) return DISP_E_MEMBERNOTFOUND;
    return ::PostMessageA(tree_->hwnd, win::WM_ACCESSIBLEACTION, *index, 0) ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }

 private:
  ~Accessible() = default;

  const Tree::Entry& Self() const { return tree_->entries[index_]; }
  // A child id as readers pass it: a number, or, through IDispatch, nothing for the object
  // itself (its optional argument left out).
  static std::optional<long> ChildId(const VARIANT& child) {
    if (child.vt == VT_I4) return child.lVal;
    if (child.vt == VT_I2) return child.iVal;
    if (child.vt == VT_EMPTY || (child.vt == VT_ERROR && child.scode == DISP_E_PARAMNOTFOUND)) {
      return CHILDID_SELF;
    }
    return std::nullopt;
  }
  // The child of a 1-based child id.
  const std::size_t* Child(const VARIANT& child) const {
    const std::vector<std::size_t>& children = Self().children;
    const std::optional<long> id = ChildId(child);
    if (!id || *id < 1 || static_cast<std::size_t>(*id) > children.size()) return nullptr;
    return &children[*id - 1];
  }
  // The object itself for CHILDID_SELF, else the child of that id.
  const std::size_t* Resolve(const VARIANT& child) const {
    if (ChildId(child) == CHILDID_SELF) return &index_;
    return Child(child);
  }

  bool Focused(std::size_t index) const {
    return (tree_->entries[index].object->state & STATE_SYSTEM_FOCUSED) != 0;
  }
  bool HoldsFocus(std::size_t index) const {
    if (Focused(index)) return true;
    for (std::size_t child : tree_->entries[index].children) {
      if (HoldsFocus(child)) return true;
    }
    return false;
  }
  bool Contains(std::size_t index, POINT point) const {
    const Rect& location = tree_->entries[index].object->location;
    return point.x >= location.left && point.x < location.right && point.y >= location.top &&
           point.y < location.bottom;
  }

  HRESULT Object(std::size_t index, IDispatch** object) const {
    *object = new (std::nothrow) Accessible(tree_, index);
    return *object ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT Dispatch(std::size_t index, VARIANT* result) const {
    result->vt = VT_DISPATCH;
    HRESULT made = Object(index, &result->pdispVal);
    if (FAILED(made)) result->vt = VT_EMPTY;
    return made;
  }
  static HRESULT Self(VARIANT* result) {
    result->vt = VT_I4;
    result->lVal = CHILDID_SELF;
    return S_OK;
  }

  HRESULT TextOf(const VARIANT& child, std::string AccessibleObject::*field, BSTR* text) const {
    if (!text) return E_POINTER;
    *text = nullptr;
    const std::size_t* index = Resolve(child);
    if (!index) return E_INVALIDARG;
    const std::string& value = tree_->entries[*index].object->*field;
    if (value.empty()) return S_FALSE;
    *text = Text(value);
    return *text ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT NumberOf(const VARIANT& child, std::uint32_t AccessibleObject::*field,
                   VARIANT* number) const {
    if (!number) return E_POINTER;
    number->vt = VT_EMPTY;
    const std::size_t* index = Resolve(child);
    if (!index) return E_INVALIDARG;
    number->vt = VT_I4;
    number->lVal = static_cast<LONG>(tree_->entries[*index].object->*field);
    return S_OK;
  }
  HRESULT None(const VARIANT& child, BSTR* text) const {
    if (!text) return E_POINTER;
    *text = nullptr;
    return Resolve(child) ? S_FALSE : E_INVALIDARG;
  }

  ULONG references_ = 1;
  std::shared_ptr<const Tree> tree_;
  std::size_t index_;
};

}  // namespace

std::intptr_t Win32Platform::LresultFromObject(Hwnd hwnd, std::uintptr_t wParam,
                                               const AccessibleObject& tree, std::size_t place) {
  const Functions* functions = Loaded();
  if (!functions) return 0;
  std::shared_ptr<Tree> objects;
  try {
    objects = std::make_shared<Tree>(Tree{Native(hwnd), tree, {}});
    objects->Add(objects->root, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (place >= objects->entries.size()) return 0;
  auto* object = new (std::nothrow) Accessible(std::move(objects), place);
  if (!object) return 0;
  const LRESULT result = functions->lresultFromObject(__uuidof(IAccessible), wParam, object);
  object->Release();  // the marshalled object holds its own reference
  return result > 0 ? result : 0;
}

}  // namespace platform
