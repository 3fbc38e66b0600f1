#pragma once
// The text shader compiler's run over a folder: every ".NSF" file found (in subfolders too on
// request) is parsed, and each shader it declares is written as a binary shader file named after
// the shader ("<name>.NSB") in the text file's folder. Files with errors write nothing. Each run
// has its own scanner and parse state, so runs may go on side by side.
#include <cstdint>
#include <string>

// The number of binary shader files written.
std::uint32_t CompileNSFDirectory(const char* directory, bool recurse);
std::uint32_t CompileNSFDirectory(const std::wstring& directory, bool recurse);
