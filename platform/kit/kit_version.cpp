// The version the kit library was built as: compiled here, so that a program linked with a
// library built apart from its headers can tell which one it runs with.
#include "platform/kit.h"

int KitVersion() { return TARNWICK_VERSION; }

const char* KitVersionString() { return TARNWICK_VERSION_STRING; }
