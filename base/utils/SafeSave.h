#pragma once
// Safe saving: a file is written under a temporary name beside its target and takes the
// target's place in one atomic rename once it is complete and on disk, so a writer killed at
// any point leaves either the old file or the new one, whole.
#include <cstddef>
#include <string>

// The temporary name used while the file is written.
std::wstring TemporaryFileName(const std::wstring& path);

// Writes prefix (may be empty) followed by data as the new content of path.
bool WriteFileSafely(const std::wstring& path, const void* prefix, std::size_t prefixSize, const void* data,
                     std::size_t size);

// Replaces target by source in one step; source disappears.
bool ReplaceFileAtomically(const std::wstring& source, const std::wstring& target);

// The name a streamed file is written under until it is complete.
std::wstring StreamingFileName(const std::wstring& path);
