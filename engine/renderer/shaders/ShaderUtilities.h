#pragma once
// Small helpers of the shader libraries: their trace messages, path pieces and owned C strings.
#include "engine/main/core/PathParts.h"

#include <cstddef>
#include <cstdint>

// Formats a trace of the shader libraries (at most 1024 characters, longer texts are cut) and
// hands it to the debug output while traces are on (they are from the start).
void ShaderDebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void EnableShaderDebugMessages(bool enable);
bool ShaderDebugMessagesEnabled();

// Drive, directory, file name and extension; '\\' and '/' both separate. Always true.
bool SplitPath(const char* path, PathParts& parts);
// Drive followed by directory. False, nothing written, when the output cannot hold it and its
// terminator.
bool GetPathDirectory(const char* path, char* output, std::size_t outputSize);
// The file name without extension. False, nothing written, when the output cannot hold it and
// its terminator.
bool GetPathFileName(const char* path, char* output, std::size_t outputSize);
// The extension with its point, cut to fit the output with its terminator. True.
bool GetPathExtension(const char* path, char* output, std::size_t outputSize);

// The slot owns a string allocated with new[] (or null). A null or empty text frees it and leaves
// null; otherwise the text is copied in, reusing the present buffer when it is longer than the
// text.
void SetStringCopy(char*& slot, const char* text);
