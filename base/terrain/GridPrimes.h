#pragma once
// Prime helpers kept with the grid code: the map traversal strides through the grid points by a
// prime to visit them all in a scattered order.

// True when no i from 2 to floor(sqrt(n)) divides n (so 0, 1, 2 and 3 count as prime).
bool IsPrime(unsigned n);
// An odd n that IsPrime accepts is returned unchanged; an even n is raised by one; then odd
// numbers are tried upward by trial division. Numbers below 2 come back as they are then.
int NextPrime(int n);
