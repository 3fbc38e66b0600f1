#pragma once
// Taking back a data object's file that a killed save of an earlier version left missing: that
// save moved "x.ini" to "x.ini.bak" before it renamed the complete "x.ini.new" into place, so a
// kill between the two left only those two beside the missing file.
#include <string>

// Leftovers found beside one missing object file of a data folder (host names as listed).
struct DataFileLeftovers
{
    std::wstring newCopy; // "x.ini.new", or empty
    std::wstring backup;  // "x.ini.bak", or empty
};

// Restores folder\file from its leftovers, with a logged line either way: the ".new" when a
// ".bak" shows that it was complete before the old file went (it is then removed), otherwise the
// ".bak" (which stays the backup). A ".new" alone may be cut short and is left for a check by
// hand. True when the file is back.
bool TakeBackDataFile(const std::wstring& folder, const std::wstring& file, const DataFileLeftovers& leftovers);
