// icongen <run folder>: writes the window icon "Menagerie.ico" into the run folder; an unchanged
// file is left as it is.
#include "tools/icongen/IconPicture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: icongen <run folder>\n");
        return 2;
    }
    const std::vector<std::uint8_t> bytes = EncodeIconFile({BuildGameIcon(16), BuildGameIcon(32), BuildGameIcon(48)});
    const std::filesystem::path path = std::filesystem::path(argv[1]) / "Menagerie.ico";
    {
        std::ifstream in(path, std::ios::binary);
        if (in && std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}) == bytes)
        {
            return 0;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "icongen: cannot write %s\n", path.string().c_str());
        return 1;
    }
    return 0;
}
