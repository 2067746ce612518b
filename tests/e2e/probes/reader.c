/* A screen reader's part in the end-to-end tests: it reads a window through Microsoft Active
 * Accessibility as NVDA, JAWS or Narrator do, from another process, and presses what it finds.
 *
 *   tree HWND         the window's client object (AccessibleObjectFromWindow with OBJID_CLIENT)
 *                     and every object under it, found with AccessibleChildren: one line an
 *                     object, in the order a reader goes through them, each object before those
 *                     on it: place depth role state name default-action left,top,right,bottom
 *                     (role and state as oleacc numbers them, in hex; the location on the screen;
 *                     texts in UTF-8)
 *   do HWND PLACE     the default action of the object at that place of `tree`'s list
 *                     (accDoDefaultAction), as a reader's "activate"; prints the HRESULT
 *   up HWND           the window's client object, then its parent, the parent's parent and so
 *                     on (get_accParent) to the top, as a reader that starts from a focused
 *                     control's window finds its dialog: one line an object, as `tree` prints
 *                     them, place and depth the steps up (at most 16)
 *   invoke HWND       the client object read as a scripted reader reads it, through IDispatch:
 *                     `types COUNT` (GetTypeInfoCount), then for each property a line
 *                     `NAME DISPID HRESULT VALUE`, its DISPID from GetIDsOfNames and its value
 *                     from Invoke by that DISPID without an argument (the object itself); the
 *                     value as text, a number in hex
 */
#include <windows.h>
/* After windows.h, which these build on. */
#include <oleacc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* One object as a reader holds it: an object of its own, or a simple child of its parent. */
struct node {
  IAccessible* object;
  VARIANT child;
};

static void print_text(BSTR text) {
  char utf8[1024] = "";
  if (text) WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
  for (char* at = utf8; *at; ++at)
    if (*at == '\t' || *at == '\n' || *at == '\r') *at = ' '; /* one record a line */
  printf("\t%s", utf8);
}

static void print_node(struct node node, int place, int depth) {
  VARIANT role, state;
  VariantInit(&role);
  VariantInit(&state);
  BSTR name = NULL, action = NULL;
  long left = 0, top = 0, width = 0, height = 0;
  node.object->lpVtbl->get_accRole(node.object, node.child, &role);
  node.object->lpVtbl->get_accState(node.object, node.child, &state);
  node.object->lpVtbl->get_accName(node.object, node.child, &name);
  node.object->lpVtbl->get_accDefaultAction(node.object, node.child, &action);
  node.object->lpVtbl->accLocation(node.object, &left, &top, &width, &height, node.child);
  printf("%d\t%d\t%lx\t%lx", place, depth, role.vt == VT_I4 ? role.lVal : -1L,
         state.vt == VT_I4 ? state.lVal : -1L);
  print_text(name);
  print_text(action);
  printf("\t%ld,%ld,%ld,%ld\n", left, top, left + width, top + height);
  fflush(stdout);
  SysFreeString(name);
  SysFreeString(action);
}

/* Goes through the objects in order, printing each, or, at `wanted`, doing its default action
 * and stopping. Returns the next place, or -1 once stopped with the result in `done`. */
static int walk(struct node node, int place, int depth, int wanted, HRESULT* done) {
  if (place == wanted) {
    *done = node.object->lpVtbl->accDoDefaultAction(node.object, node.child);
    return -1;
  }
  if (wanted < 0) print_node(node, place, depth);
  ++place;
  if (node.child.vt != VT_I4 || node.child.lVal != CHILDID_SELF) return place;
  long count = 0;
  node.object->lpVtbl->get_accChildCount(node.object, &count);
  if (count <= 0) return place;
  VARIANT* children = calloc((size_t)count, sizeof *children);
  long got = 0;
  AccessibleChildren(node.object, 0, count, children, &got);
  for (long i = 0; i < got; ++i) {
    struct node child = {node.object, children[i]};
    IDispatch* dispatch = children[i].vt == VT_DISPATCH ? children[i].pdispVal : NULL;
    IAccessible* object = NULL;
    if (dispatch &&
        SUCCEEDED(dispatch->lpVtbl->QueryInterface(dispatch, &IID_IAccessible, (void**)&object))) {
      child.object = object;
      VariantInit(&child.child);
      child.child.vt = VT_I4;
      child.child.lVal = CHILDID_SELF;
    }
    if (place >= 0) place = walk(child, place, depth + 1, wanted, done);
    if (object) object->lpVtbl->Release(object);
    VariantClear(&children[i]);
  }
  free(children);
  return place;
}

/* From the object up to the last one with a parent. */
static void walk_up(IAccessible* object) {
  object->lpVtbl->AddRef(object);
  for (int depth = 0; object; ++depth) {
    if (depth == 16) { /* a parent chain that goes round */
      object->lpVtbl->Release(object);
      return;
    }
    struct node node = {object};
    VariantInit(&node.child);
    node.child.vt = VT_I4;
    node.child.lVal = CHILDID_SELF;
    print_node(node, depth, depth);
    IDispatch* parent = NULL;
    IAccessible* next = NULL;
    if (SUCCEEDED(object->lpVtbl->get_accParent(object, &parent)) && parent) {
      parent->lpVtbl->QueryInterface(parent, &IID_IAccessible, (void**)&next);
      parent->lpVtbl->Release(parent);
    }
    object->lpVtbl->Release(object);
    object = next;
  }
}

static void invoke(IAccessible* object) {
  IDispatch* dispatch = (IDispatch*)object;
  UINT types = 0;
  dispatch->lpVtbl->GetTypeInfoCount(dispatch, &types);
  printf("types\t%u\n", types);
  static const wchar_t* const properties[] = {L"accName", L"accRole", L"accState",
                                              L"accDefaultAction", L"accChildCount"};
  for (size_t i = 0; i < sizeof properties / sizeof *properties; ++i) {
    LPOLESTR name = (LPOLESTR)properties[i];
    DISPID id = DISPID_UNKNOWN;
    HRESULT found =
        dispatch->lpVtbl->GetIDsOfNames(dispatch, &IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    DISPPARAMS none = {NULL, NULL, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT done = FAILED(found)
                       ? found
                       : dispatch->lpVtbl->Invoke(dispatch, id, &IID_NULL, LOCALE_USER_DEFAULT,
                                                  DISPATCH_PROPERTYGET, &none, &value, NULL, NULL);
    printf("%ls\t%ld\t%lx", properties[i], (long)id, done);
    if (value.vt == VT_BSTR) {
      print_text(value.bstrVal);
      printf("\n");
    } else {
      printf("\t%lx\n", value.vt == VT_I4 ? value.lVal : -1L);
    }
    VariantClear(&value);
  }
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND window = (HWND)(INT_PTR)strtoll(argv[2], NULL, 16);
  const char* command = argv[1];
  int wanted = strcmp(command, "do") == 0 && argc > 3 ? atoi(argv[3]) : -1;
  if (wanted < 0 && strcmp(command, "tree") != 0 && strcmp(command, "up") != 0 &&
      strcmp(command, "invoke") != 0) {
    return 2;
  }
  CoInitialize(NULL);
  IAccessible* client = NULL;
  HRESULT found =
      AccessibleObjectFromWindow(window, (DWORD)OBJID_CLIENT, &IID_IAccessible, (void**)&client);
  if (FAILED(found)) {
    printf("error\t%lx\n", found);
    return 1;
  }
  if (strcmp(command, "up") == 0) {
    walk_up(client);
  } else if (strcmp(command, "invoke") == 0) {
    invoke(client);
  } else {
    struct node root = {client};
    VariantInit(&root.child);
    root.child.vt = VT_I4;
    root.child.lVal = CHILDID_SELF;
    HRESULT done = E_FAIL;
    walk(root, 0, 0, wanted, &done);
    if (wanted >= 0) printf("done\t%lx\n", done);
  }
  client->lpVtbl->Release(client);
  CoUninitialize();
  return 0;
}
