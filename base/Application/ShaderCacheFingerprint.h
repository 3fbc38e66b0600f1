#pragma once
// What the shader cache was built from, as one text: the application version, the SHA-1 hash
// texts of the generated header and of every source in the shader source folder, and the fixed
// mark " 03b " (changing it invalidates every cache). Kept in "userconfig.dat" after a complete
// build; a different text makes the next build compile every effect again.
#include <string>
#include <vector>

// The sources the fingerprint and the gathering walk: every ".h", then every ".hlsl", then
// every ".fx" file below the folder (program path), sub-folders included.
std::vector<std::wstring> FindShaderSources(const std::wstring& folder);

enum class ShaderFingerprintResult
{
    Made,
    // The generated header could not be hashed.
    HeaderUnreadable,
    // A source file could not be hashed.
    SourceUnreadable,
};

// sourceFolder is a program path without a closing backslash; the header is its
// "GlobalShaderDefines.h".
ShaderFingerprintResult MakeShaderFingerprint(const std::string& version, const std::wstring& sourceFolder,
                                              std::string& out);
