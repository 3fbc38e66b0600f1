#pragma once
// A park run in the program's window under the virtual display, driven by the program's own
// event replay, and what the runs read of it afterwards: the object park written into a run
// folder's copy, the start with the replay, the console's lines and the bundled GUI pictures'
// colours that a capture is compared with.
#include "LevelGround.h"
#include "ProgramRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace e2e
{
// The window the program opens.
inline constexpr int kParkWindowWidth = 1024;
inline constexpr int kParkWindowHeight = 768;

// The object park (objectpark/ObjectParkLayout.h) in place of the bundled park in the run
// folder's copy.
::testing::AssertionResult WriteObjectPark(const std::filesystem::path& runFolder);

// The copy's program started in the window with its own home, replaying documents' log/<record>
// (written before) into the event log "events.log"; null, with the failure reported, when it
// did not enter the park.
std::unique_ptr<ProgramRun> StartParkWithReplay(const std::filesystem::path& executable,
                                                const std::filesystem::path& runFolder,
                                                const std::filesystem::path& home, const std::string& record);

// Waits until the program's console log holds the text at least `times` times.
bool ConsoleReaches(ProgramRun& run, const std::string& text, int times = 1);

// The mean colour of the middle of a bundled GUI picture (cast/menu/<layer>/<name> of the staged
// run folder), read as MeanAround reads a capture.
::testing::AssertionResult MenuPictureMiddle(const std::string& layer, const std::string& name, Colour& colour);
} // namespace e2e
