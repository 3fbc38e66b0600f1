// cursorgen <run folder>: writes the mouse cursors into <run folder>/cast/cursor and the picture of
// the engine-drawn replay cursor into <run folder>/cast/system. Unchanged files are left as they
// are.
#include "tools/cursorgen/CursorPictures.h"
#include "tools/scenegen/SceneWriter.h"
#include "tools/scenegen/TgaFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: cursorgen <run folder>\n");
        return 2;
    }
    const std::filesystem::path castFolder = std::filesystem::path(argv[1]) / "cast";
    std::size_t written = 0;
    std::string error;
    auto write = [&](const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
    {
        bool changed = false;
        if (!WriteFileIfChanged(path, bytes, changed, error))
        {
            std::fprintf(stderr, "cursorgen: %s\n", error.c_str());
            return false;
        }
        written += changed ? 1 : 0;
        return true;
    };
    for (const GeneratedCursor& cursor : BuildCursorSet())
    {
        if (!write(castFolder / "cursor" / cursor.fileName, cursor.bytes))
        {
            return 1;
        }
    }
    if (!write(castFolder / "system" / "cursor.tga", EncodeTga(BuildRenderCursorPicture())))
    {
        return 1;
    }
    std::printf("cursorgen: %zu file(s) written\n", written);
    return 0;
}
