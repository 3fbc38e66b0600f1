// The project's bundled data folder in the program's path form ("Z:\...\data"), found from the
// test's source folder (MENAGERIE_TEST_SOURCE, which CTest sets to tests/<layer>/<module>).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::wstring BundledDataFolder()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    const std::filesystem::path data =
        std::filesystem::weakly_canonical(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data");
    std::wstring path = L"Z:";
    for (char ch : data.string())
    {
        path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return path;
}
