#pragma once
// Host programs for the tests that drive other programs (xvfb-run, ImageMagick): finding one on
// PATH and running a shell command for its output.
#include <string>

namespace testsupport
{
// The program of that name on PATH, or empty.
std::string FindProgram(const char* name);
// Runs a shell command and gives its standard output; `status` is the raw wait status (-1 when
// the command could not be started).
std::string RunCommand(const std::string& command, int& status);
} // namespace testsupport
