#pragma once
// The typed log calls of the game-object layer and the game's variable registration. Each fills
// the format's '#' placeholders from left to right; debug formats are translated first.
#include "base/GameObject/VariableTypes.h"
#include "base/utils/ErrorImpl.h"

#include <string>

// A debug line, always.
void LogDebugCString(ErrorImpl* log, const std::wstring& format, const char* name, const std::wstring& text);
// A debug line when the condition is false.
void LogDebugStringWString(ErrorImpl* log, bool condition, const std::wstring& format, const std::string& name,
                           const std::wstring& text);
// Console lines.
void LogConsoleWStringString(ErrorImpl* log, const std::wstring& format, const std::wstring& text,
                             const std::string& name);
void LogConsoleVec3WStringString(ErrorImpl* log, const std::wstring& format, const Vec3f& vector,
                                 const std::wstring& text, const std::string& name);
