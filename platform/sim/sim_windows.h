// The Windows names the simulated window manager provides on Linux: the types, constants, macros
// and call declarations of <windows.h> that the frame window, the demo and the kit use. Include it
// through platform/native_window.h. The values come from platform/sim/native_names.inc, which the
// win32 build checks against the real header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef short SHORT;
typedef char CHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef DWORD* LPDWORD;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t SIZE_T;

struct SimWindow;
struct SimCursor;
struct SimObject;
struct SimMenu;
struct SimMonitor;  // never defined: a monitor's handle is its number, from 1
struct SimKey;      // never defined: the one registry root the sim answers, HKEY_CURRENT_USER
typedef SimWindow* HWND;
typedef SimMonitor* HMONITOR;
typedef SimKey* HKEY;
typedef LONG LSTATUS;
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
typedef SimCursor* HCURSOR;
typedef SimMenu* HMENU;
typedef SimObject* HANDLE;
typedef SimObject* HINSTANCE;

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;

// A message as PeekMessage gives it. Its layout follows the host's pointer size, so it is not in
// native_names.inc's list of layouts that are the same at every pointer size.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

// SystemParametersInfoA's SPI_GETHIGHCONTRAST record; its layout follows the pointer size as MSG's.
struct HIGHCONTRASTA {
  UINT cbSize;
  DWORD dwFlags;
  LPSTR lpszDefaultScheme;
};

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID);

// The packing macros as <windows.h> defines them, C casts included, so that they take integers
// and pointers alike and give the same results.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xFFFF))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xFFFF))
#define MAKELONG(low, high) ((LONG)(((DWORD)LOWORD(low)) | (((DWORD)LOWORD(high)) << 16)))
#define MAKEWPARAM(low, high) ((WPARAM)(DWORD)MAKELONG(low, high))
#define MAKELPARAM(low, high) ((LPARAM)(DWORD)MAKELONG(low, high))
#define GET_WHEEL_DELTA_WPARAM(wparam) ((short)HIWORD(wparam))
#define GET_KEYSTATE_WPARAM(wparam) (LOWORD(wparam))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))

// The list's values, and its layouts and samples checked against these definitions.
#define TARNWICK_NATIVE_CONSTANT(type, NAME, value) constexpr type NAME{value};
// A resource name is a macro, as in <windows.h>; its id is kept under a name of the sim's own.
#define TARNWICK_NATIVE_RESOURCE(NAME, id) \
  namespace sim_resource {                 \
  constexpr WORD k##NAME = id;             \
  }
#define TARNWICK_NATIVE_INTEGER(type, bytes, signedness)                            \
  static_assert(sizeof(type) == (bytes) && std::is_signed<type>::value == (signedness), \
                #type " is not the integer <windows.h> makes it");
#define TARNWICK_NATIVE_SIZE(type, bytes) \
  static_assert(sizeof(type) == (bytes), #type " does not have the size it has on Windows");
#define TARNWICK_NATIVE_FIELD(type, field, field_type, offset)                          \
  static_assert(std::is_same<decltype(type::field), field_type>::value &&               \
                    offsetof(type, field) == (offset),                                  \
                #type "::" #field " does not lie where Windows has it");
#define TARNWICK_NATIVE_EXPRESSION(expression, value) \
  static_assert((expression) == (value), #expression " does not give " #value);
#include "platform/sim/native_names.inc"

#define IDC_ARROW MAKEINTRESOURCEA(sim_resource::kIDC_ARROW)
#define IDC_SIZENWSE MAKEINTRESOURCEA(sim_resource::kIDC_SIZENWSE)

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
LONG WINAPI GetWindowLongA(HWND window, int index);
BOOL WINAPI SetWindowPos(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI GetWindowRect(HWND window, RECT* rect);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
BOOL WINAPI ShowWindow(HWND window, int command);
int WINAPI GetSystemMetrics(int index);
UINT WINAPI GetDoubleClickTime();
DWORD WINAPI GetSysColor(int index);
HWND WINAPI GetForegroundWindow();
// The registry as the sim answers it: the one DWORD value of the app theme (sim::SetAppsUseLightTheme).
LSTATUS WINAPI RegGetValueA(HKEY key, LPCSTR sub_key, LPCSTR value, DWORD flags, LPDWORD type, void* data,
                            LPDWORD size);
BOOL WINAPI SystemParametersInfoA(UINT action, UINT parameter, void* value, UINT win_ini);
BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL WINAPI SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
BOOL WINAPI IsWindow(HWND window);
HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags);
HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags);
BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
BOOL WINAPI IsIconic(HWND window);
BOOL WINAPI IsZoomed(HWND window);
BOOL WINAPI GetCursorPos(LPPOINT point);
SHORT WINAPI GetAsyncKeyState(int key);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
ULONG_PTR WINAPI GetClassLongPtrA(HWND window, int index);
ULONG_PTR WINAPI SetClassLongPtrA(HWND window, int index, LONG_PTR value);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
BOOL WINAPI DestroyWindow(HWND window);
DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD process_id);
DWORD WINAPI GetCurrentThreadId();
BOOL WINAPI AttachThreadInput(DWORD thread, DWORD to_thread, BOOL attach);
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack_size,
                           LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags,
                           LPDWORD thread_id);
BOOL WINAPI CloseHandle(HANDLE handle);
void WINAPI Sleep(DWORD milliseconds);
