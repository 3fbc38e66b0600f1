// Converts a UTF-8 table source into the UTF-16LE file (with BOM) the game reads.
// Usage: utf16table <input.utf8> <output>
#include "platform/win32/TextEncoding.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <input.utf8> <output>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "utf16table: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Drops a UTF-8 byte order mark (EF BB BF), since it would otherwise be converted into a
    // second mark after the one written below.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text.erase(0, 3);
    }
    const auto bytes = win32::WideToUtf16Le(win32::Utf8ToWide(text));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    // U+FEFF in little-endian order, written ahead of the text: the input "A" gives FF FE 41 00.
    const char bom[2] = {static_cast<char>(0xFF), static_cast<char>(0xFE)};
    out.write(bom, 2);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Stream errors stay set, so this one test also catches an output file that could not be
    // opened.
    if (!out)
    {
        std::fprintf(stderr, "utf16table: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
