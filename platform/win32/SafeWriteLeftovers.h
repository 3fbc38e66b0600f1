#pragma once
// The temporaries that SafeFileWriter leaves when its process is killed between writing and the
// rename: "<name>.<process id>-<counter>.tmp" beside the file it was writing. Nothing else ever
// takes that form, so a start can take them back once no running writer owns them.
#include <string>
#include <vector>

namespace win32
{
// Whether a file name has the writer's temporary form; owner receives the process id in it.
bool IsSafeWriteTemporaryName(const std::string& fileName, long& owner);

// Whether the process with that id runs this program (so its temporaries may still be written).
bool IsRunningWriter(long processId);

// Removes the leftovers in a host folder and in its sub-folders down to depth levels below it;
// folder links are not followed. Returns the host paths removed.
std::vector<std::string> RemoveSafeWriteLeftovers(const std::string& hostFolder, int depth);
} // namespace win32
