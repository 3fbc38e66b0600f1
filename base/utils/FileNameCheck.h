#pragma once
// The one test for a name the player (or a file) gives that becomes a file or folder name below a
// folder the program chose: it must name exactly one entry inside that folder. Empty names, "."
// and ".." name the folder itself or its parent; separators and drive colons reach elsewhere;
// control characters make names no file system or file dialog shows sensibly.
#include <string>

// Whether the name can become one file or folder name (a '.' inside it is fine: "Park 2.sav").
bool IsValidFileName(const std::wstring& name);
