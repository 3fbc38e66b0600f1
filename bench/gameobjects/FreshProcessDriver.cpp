// One save or load of a park in a process of its own, so it pays what the game's first save or
// load pays (a fresh heap, every page touched for the first time). Prints the seconds the
// operation took, the page faults it caused (first touches of memory), how many megabytes the
// process's peak resident memory grew by during it (a file read through a mapping counts,
// although its pages are the system's file cache) and the processor seconds it used (user and
// system: on a shared machine the wall clock also counts waiting for a core); the park is made
// before the clock starts.
//   bench_gameobjects_fresh save-tree|save-stream|load <host path> <objects>
#include "bench/gameobjects/BenchPark.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/utils/XMLDocument.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace
{
std::wstring ProgramPath(const std::string& hostPath)
{
    std::wstring path = L"Z:";
    for (char ch : hostPath)
    {
        path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return path;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s save-tree|save-stream|load <host path> <objects>\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::wstring file = ProgramPath(argv[2]);
    benchpark::SchemaScope schema;
    GameObjectManager manager;
    benchpark::CreatePark(manager, std::atoi(argv[3]));

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    XMLDocument document;
    document.SetCompress(false);
    if (mode == "load")
    {
        ok = document.Open(file, XMLDocument::kRead);
        benchpark::LoadAll(manager, document);
    }
    else
    {
        ok = document.Open(file, mode == "save-tree" ? XMLDocument::kCreate : XMLDocument::kStream);
        benchpark::SaveAll(manager, document);
    }
    ok = document.Close() && ok;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const auto processor = [](const rusage& usage)
    {
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    std::printf("%.6f %ld %.1f %.6f\n", seconds, after.ru_minflt - before.ru_minflt,
                static_cast<double>(after.ru_maxrss - before.ru_maxrss) / 1024.0, processor(after) - processor(before));
    manager.Clear();
    return ok ? 0 : 1;
}
