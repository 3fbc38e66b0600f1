#pragma once
// The two random forms the engine and the graphics framework draw from: both come from the
// program's own rand (platform/win32), never the C library's, so a seeded sequence gives the same
// particles and choices on every run. Neither seeds the sequence.

// rand() / 32767, 0 to 1 inclusive.
float UnitRandom();
// 2 rand() / 32767 - 1, -1 to 1 inclusive.
float SymmetricRandom();
