#pragma once
// Choosing an object's graphic variant by its wear: the GRAPHICARRAY entries that take part have
// the form word, "_", percentage (worn_50).
#include <cstdint>
#include <string>
#include <vector>

// The percentage of the entry: split at "_" into its non-empty parts, exactly two of them, the
// second starting with a decimal digit (leading white space skipped; reading stops at the first
// other character) and fitting 32 bits. Otherwise false and value untouched.
bool ParseMorphStateEntry(const std::string& entry, std::uint32_t& value);
// The entry nearest the percentage among those below 100 (the earlier on equal distance); the
// first entry when none qualifies. An empty list leaves text alone.
void PickNearestMorphState(std::uint32_t percentage, const std::vector<std::string>& entries, std::string& text);
// The entry of the highest percentage, 100 and above included (the earlier on equal values); the
// first entry when none is above 0. An empty list leaves text alone.
void PickHighestMorphState(const std::vector<std::string>& entries, std::string& text);
