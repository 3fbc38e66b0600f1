#pragma once
// Safe saving for the framework: a whole file written through the platform's one safe writer
// (win32::SafeFileWriter), which puts the new content on disk under a temporary name of its own,
// renames it over the target and puts the folder on disk, so that a writer killed at any point
// leaves either the old file or the new one, whole.
#include <cstddef>
#include <string>

// Writes prefix (may be empty) followed by data as the new content of path, creating the
// missing folders of the path first. failure (optional) receives the reason of a false result.
bool WriteFileSafely(const std::wstring& path, const void* prefix, std::size_t prefixSize, const void* data,
                     std::size_t size, std::string* failure = nullptr);
