#pragma once
// Headings of game objects are angles about z in radians; a graphic takes them in [0, 2 pi).
//
// The value is that of adding 2 pi while the heading is negative, yet the work is bounded: a
// heading that needs more than a few turns is brought in with one remainder, so a huge value
// from a damaged save costs no more than a small one.
// A non-finite heading (NaN, infinity) has no meaningful turn: it becomes 0 and `finite` is
// cleared so the caller can report it.
float WrapHeading(float heading, bool& finite);
