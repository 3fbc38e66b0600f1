#pragma once
// The graphic data the game keeps loaded from the start: "preload.ini" of each init folder names
// whole graphic-data folders ("folder") and single entries ("file", the folder, a "\" and the
// entry's name; "/" where the text holds no "\"). Application::LoadBaseData reads them.
#include <string>

// Splits a "file" reference at its last "\" (or, without one, its last "/"); false for a text
// with neither separator.
bool SplitPreloadReference(const std::wstring& reference, std::wstring& folder, std::wstring& name);
