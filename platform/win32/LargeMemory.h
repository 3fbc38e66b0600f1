#pragma once
// Memory for large working sets that are made and dropped whole (a document's tree, a file's
// bytes): whole pages from the system, aligned to 2 MB and marked for huge pages where the
// system offers them on request. Touching such memory for the first time then costs one fault
// per 2 MB rather than one per 4 KB, which on a virtual machine is most of what a fresh
// process pays to read or build a large document.
#include <cstddef>

namespace win32
{
constexpr std::size_t kLargeMemoryAlignment = std::size_t{2} << 20;

// Room for size bytes (rounded up to the alignment), or none when the system refuses.
void* AllocateLargeMemory(std::size_t size);
// Gives back a block of AllocateLargeMemory with the size it was asked for.
void FreeLargeMemory(void* block, std::size_t size);
} // namespace win32
