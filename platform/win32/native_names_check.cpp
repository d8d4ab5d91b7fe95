// Checks the simulated host's copy of the Windows names (platform/sim/native_names.inc) against
// the real <windows.h> at compile time: a value the sim gets wrong fails each Windows build here,
// the 32-bit and the 64-bit one alike.
#include <cstddef>
#include <type_traits>

#include "platform/native_window.h"

// Compared as wide integers, so that neither side's type can hide a difference, and through the
// list's type with braces, so that a value the list's type cannot hold fails as narrowing.
#define TARNWICK_NATIVE_CONSTANT(type, NAME, value)                                           \
  static_assert(static_cast<long long>(type{NAME}) == static_cast<long long>(value),          \
                #NAME " is " #value " in platform/sim/native_names.inc, not what <windows.h> " \
                "says");
// A resource name's cast to a pointer is no constant expression. Within this file the resource
// macros give back the id as the WORD the pointer carries, so that the real name, as <windows.h>
// spells it, compares as that number; a name that is not MAKEINTRESOURCE of a number fails to
// compile.
#undef MAKEINTRESOURCEA
#undef MAKEINTRESOURCEW
#define MAKEINTRESOURCEA(i) ((WORD)(i))
#define MAKEINTRESOURCEW(i) ((WORD)(i))
#define TARNWICK_NATIVE_RESOURCE(NAME, id)                                                    \
  static_assert(NAME == (id), #NAME " is MAKEINTRESOURCE(" #id ") in "                        \
                              "platform/sim/native_names.inc, not what <windows.h> says");
#define TARNWICK_NATIVE_INTEGER(type, bytes, signedness)                                      \
  static_assert(sizeof(type) == (bytes) && std::is_signed<type>::value == (signedness),       \
                #type " in platform/sim/native_names.inc is not the integer <windows.h> makes " \
                "it");
#define TARNWICK_NATIVE_SIZE(type, bytes)                                                     \
  static_assert(sizeof(type) == (bytes), "sizeof(" #type ") in platform/sim/native_names.inc " \
                                         "is not what <windows.h> makes it");
#define TARNWICK_NATIVE_FIELD(type, field, field_type, offset)                                \
  static_assert(std::is_same<decltype(type::field), field_type>::value &&                     \
                    offsetof(type, field) == (offset),                                        \
                #type "::" #field " in platform/sim/native_names.inc does not lie where "     \
                "<windows.h> has it");
#define TARNWICK_NATIVE_EXPRESSION(expression, value)                                         \
  static_assert((expression) == (value), #expression " gives " #value                         \
                " in platform/sim/native_names.inc, not with <windows.h>");

#include "platform/sim/native_names.inc"
