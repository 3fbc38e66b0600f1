// defaultuser <run folder>: writes <run folder>/init/default.usr, the default profile's user
// file. An unchanged file is left as it is.
#include "tools/defaultuser/DefaultUserFile.h"
#include "tools/scenegen/SceneWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: defaultuser <run folder>\n");
        return 2;
    }
    const std::filesystem::path target = std::filesystem::path(argv[1]) / "init" / "default.usr";
    const std::string text = DefaultUserFileText();
    bool changed = false;
    std::string error;
    if (!WriteFileIfChanged(target, std::vector<std::uint8_t>(text.begin(), text.end()), changed, error))
    {
        std::fprintf(stderr, "defaultuser: %s: %s\n", target.string().c_str(), error.c_str());
        return 1;
    }
    std::printf("defaultuser: %s %s\n", target.string().c_str(), changed ? "written" : "unchanged");
    return 0;
}
