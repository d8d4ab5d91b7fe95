// The Windows calls and constants the frame window and the demo make, by their system names.
// On Windows they are the real USER32/KERNEL32 calls; elsewhere the simulated window manager
// in platform/sim provides the same names, constants and argument types (platform/sim/sim_windows.h,
// whose values the win32 build checks against <windows.h>).
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#else

#include "platform/sim/sim_windows.h"

#endif
