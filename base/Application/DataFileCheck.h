#pragma once
// The data-file hash check of a version file: its "hkfiles" list names data files, its "hk" value
// holds the expected hash texts of those files and of the version file's own name, in that order.
#include <string>

class IniFile;

// The SHA-1 hash text of a whole file, read in blocks of 8000 bytes; false when it cannot be
// opened or read to its end (a folder, a file that vanishes while read).
bool HashDataFile(const std::string& path, std::string& out);
// The hash text of the version file's own name: its title without folder and extension, ASCII
// letters lower-cased, taken byte by byte.
std::string HashOwnName(const std::wstring& versionFilePath);
// Whether the open version file's "hk" equals the hash texts of its "hkfiles" and its own name.
bool CheckDefFileHashes(IniFile& versionFile);
