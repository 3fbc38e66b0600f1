#pragma once
// The parse of one text shader file into binary shaders (the context's parsed-shader list).
#include <cstdint>
#include <string>
#include <vector>

class NSFParseContext;

// 0 when the file parsed without errors, -1 when it cannot be read, else the number of errors.
// The context's parsed-shader list is emptied first and then holds the file's shaders.
std::int32_t NSFParseFile(NSFParseContext& context, const std::wstring& path);
// The same over bytes already in memory, named `sourceName` in messages.
std::int32_t NSFParseText(NSFParseContext& context, const std::string& sourceName, std::vector<char> bytes);
