#pragma once
// Winsock's IPv4 address helpers, which the program uses without opening a socket. The POSIX
// calls of the same names behave as it expects: `inet_addr` gives the address in network byte
// order (INADDR_NONE for a text that is no address), `inet_ntoa` the dotted text in a buffer of
// the calling thread that the next call reuses, `htonl` a 32-bit value in network byte order.
#include <arpa/inet.h>
#include <netinet/in.h>
