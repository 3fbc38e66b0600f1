#pragma once
// The bare words of the start-options file and the flags they add, and the setting that names
// the developer word. Words are compared exactly and case-sensitively; unknown ones add nothing.
#include <cstdint>
#include <string>

class IniFile;

// The developer word unless the start-options file names another.
constexpr const char* kDefaultDeveloperWord = "lqv5836";
// Where a start-options file names the developer word: key "developerword" of the section
// "startoptions".
constexpr const char* kDeveloperWordSection = "startoptions";
constexpr const char* kDeveloperWordKey = "developerword";

// The flag one word adds (0 for none); the developer word is the one given.
std::uint32_t StartWordFlag(const std::string& word, const std::string& developerWord);
// The developer word the open file names (its first value), else `current`. An empty value
// keeps `current`: no empty word could ever be written as a start word.
std::string ReadDeveloperWord(IniFile& startOptions, const std::string& current);
// The flags of every bare word in the unnamed top section of the open file, in file order.
std::uint32_t ReadStartWords(IniFile& startOptions, const std::string& developerWord);
