// A header for the reference tool's test: one documented call, one group that shares its comment,
// and one call with no comment of its own, which the tool must refuse.
#pragma once

// Documented.
int Documented();
int SharesTheCommentAbove();

int Undocumented();
