// The text shader compiler: a folder of 100 text shader files the size of the bundled ones
// compiled into binary shader files, and the scanner's throughput over the same text.
#include "engine/shaderlibs/nsf/NSFCompiler.h"
#include "engine/shaderlibs/nsf/NSFScanner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// Two bundled sources are multiplied into a hundred texts, which Compile100Files writes to a
// temporary folder for the compiler and ScanTokens joins into one input for the scanner.
// ReadBundled reads in binary mode, so the bytes reach both unchanged. A file that cannot be
// opened gives an empty string, which HundredFiles passes on as it is.
std::string ReadBundled(const char* name)
{
    std::ifstream in(std::filesystem::path(MENAGERIE_DATA_DIR) / "shader" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The bundled files in turn, each shader renamed so that every file writes its own.
std::vector<std::string> HundredFiles()
{
    const std::string sources[2] = {ReadBundled("FixedTwoPass.nsf"), ReadBundled("SkinnedLit.nsf")};
    const std::string names[2] = {"FixedTwoPass", "SkinnedLit"};
    std::vector<std::string> files;
    for (int i = 0; i < 100; ++i)
    {
        std::string text = sources[i % 2];
        const std::string& name = names[i % 2];
        const std::size_t at = text.find("NSFShader " + name);
        if (at != std::string::npos)
        {
            // "NSFShader " is ten characters long, so at + 10 is where the name begins. Text 2
            // declares "FixedTwoPass2" and text 3 "SkinnedLit3"; only the first match is changed.
            text.replace(at + 10, name.size(), name + std::to_string(i));
        }
        files.push_back(std::move(text));
    }
    return files;
}

// Creates a directory named after the process id and removes it with its contents on destruction,
// so it must outlive the compile loop.
struct NsfFolder
{
    NsfFolder() : path(std::filesystem::temp_directory_path() / ("nsf-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~NsfFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void Compile100Files(benchmark::State& run)
{
    NsfFolder folder;
    const std::vector<std::string> files = HundredFiles();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        // The temporary stream is closed at the end of the statement, so each file is completely
        // written before the compiler reads it.
        std::ofstream(folder.path / ("shader" + std::to_string(i) + ".nsf"), std::ios::binary) << files[i];
        bytes += files[i].size();
    }
    std::string directory = "Z:" + folder.path.string();
    std::replace(directory.begin(), directory.end(), '/', '\\');
    for (auto _ : run)
    {
        // Each of the hundred sources must count as compiled; any other result ends the run with
        // an error.
        if (CompileNSFDirectory(directory.c_str(), false) != 100)
        {
            run.SkipWithError("the files did not compile");
            break;
        }
    }
    // The size of the sources taken once, not multiplied by the iterations.
    run.counters["source bytes"] = static_cast<double>(bytes);
}
BENCHMARK(Compile100Files)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScanTokens(benchmark::State& run)
{
    std::string text;
    for (const std::string& file : HundredFiles())
    {
        text += file;
    }
    NSFScanner scanner;
    std::size_t tokens = 0;
    for (auto _ : run)
    {
        // The scanner gets a new copy of the text each time, so making that copy is part of the
        // measured time.
        scanner.SetInput("bench.nsf", std::vector<char>(text.begin(), text.end()));
        NSFTokenValue value;
        // Token 0 marks the end of the input.
        while (NSFNextToken(scanner, value) != 0)
        {
            ++tokens;
        }
    }
    benchmark::DoNotOptimize(tokens);
    // Total bytes over all iterations, from which the library works out the throughput: 10
    // iterations over 1000 bytes count as 10000.
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ScanTokens)->Unit(benchmark::kMillisecond);
} // namespace
