#pragma once
// The documents the file benchmarks read and write: a saved-game-like document of typed leaves
// written by the project's own writer, and its text repeated to ten megabytes.
#include <string>

namespace benchdocs
{
constexpr int kLeaves = 100000;

// Elements of objects with typed leaves of every kind, eight leaves per object.
std::string DocumentText(int leaves);
const std::string& HundredThousandLeaves();
const std::string& TenMegabytes();
} // namespace benchdocs
