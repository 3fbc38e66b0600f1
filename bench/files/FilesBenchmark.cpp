// Packing and unpacking a 10 MB document, parsing and writing a document of 100,000 typed
// leaves (tree and stream mode), and reading a 5,000-line ini file.
#include "bench/files/BenchDocuments.h"

#include "base/data/IniFile.h"
#include "base/utils/Compression.h"
#include "base/utils/XML.h"
#include "base/utils/XMLDocument.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace
{
using benchdocs::HundredThousandLeaves;
using benchdocs::kLeaves;
using benchdocs::TenMegabytes;

// The text is fetched before the loop, so building it is not timed. Each round packs with a new
// Compression, so nothing is reused from the round before and its setup and release are part of
// the time.
void BM_Pack10MB(benchmark::State& state)
{
    const std::string& text = TenMegabytes();
    for (auto _ : state)
    {
        Compression compression;
        const bool ok = compression.Compress(static_cast<std::uint32_t>(text.size()),
                                             reinterpret_cast<const std::uint8_t*>(text.data()));
        benchmark::DoNotOptimize(ok);
        // Every round packs the same text, so overwriting the counter leaves the same figure; the
        // divisor makes it units of 1,048,576 bytes.
        state.counters["packed_MB"] = compression.GetSize() / 1048576.0;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Pack10MB)->Unit(benchmark::kMillisecond);

void BM_Unpack10MB(benchmark::State& state)
{
    const std::string& text = TenMegabytes();
    // Packed once, outside the timing. The packer has to outlive the loop, because each round
    // reads its buffer.
    Compression packer;
    packer.Compress(static_cast<std::uint32_t>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()));
    for (auto _ : state)
    {
        Compression compression;
        const bool ok = compression.Decompress(packer.GetSize(), packer.GetBuffer());
        benchmark::DoNotOptimize(ok);
    }
    // Counts the unpacked bytes, as packing does, so the two rates can be compared directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Unpack10MB)->Unit(benchmark::kMillisecond);

// The tree is local to the round, so the time covers both building it from the text and destroying
// it.
void BM_Parse100kLeaves(benchmark::State& state)
{
    const std::string& text = HundredThousandLeaves();
    for (auto _ : state)
    {
        XML tree;
        const bool ok = tree.ReadText(text);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(state.iterations() * kLeaves);
}
BENCHMARK(BM_Parse100kLeaves)->Unit(benchmark::kMillisecond);

void BM_WriteTree100kLeaves(benchmark::State& state)
{
    XML tree;
    tree.ReadText(HundredThousandLeaves());
    // The one tree is written again in every round, so it must not be released as it is written.
    tree.releaseWhileWriting = false;
    for (auto _ : state)
    {
        std::string text = tree.WriteText();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * kLeaves);
}
BENCHMARK(BM_WriteTree100kLeaves)->Unit(benchmark::kMillisecond);

// The process id in the name keeps runs at the same time from sharing a file. The result is a
// program path: the project's classes take it as it is, while fopen and remove need it put through
// ResolvePath.
std::wstring BenchFile(const char* name)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("menagerie-bench-" + std::to_string(getpid()) + "-" + name);
    return win32::ToProgramPath(path.string());
}

void BM_Stream100kLeavesToDisk(benchmark::State& state)
{
    const std::wstring path = BenchFile("stream.xml");
    for (auto _ : state)
    {
        XMLDocument doc;
        doc.Open(path, XMLDocument::kStream);
        doc.Enter("objects");
        // Eight leaves per object, with the tags vector counted as one, make 12,500 objects and
        // match the item count reported below.
        for (int object = 0; object < kLeaves / 8; ++object)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "o%06d", object);
            doc.Enter(name);
            doc.SetLong("id", object);
            doc.SetFloat("x", object / 7.0f);
            doc.SetFloat("y", object / 3.0f);
            doc.SetString("type", "animal\\zebra");
            doc.SetWString("name", L"Zebra");
            doc.SetBool("active", true);
            doc.SetUInt64("flags", 12345);
            doc.OpenVectorULong("tags");
            doc.AppendULong(1);
            doc.AppendULong(2);
            doc.Leave();
        }
        // Pairs with the Enter of "objects"; each object has already been left inside the loop.
        doc.Leave();
        // Closing belongs to the timed work, so the cost of finishing the file is included.
        benchmark::DoNotOptimize(doc.Close());
    }
    // Each round opens the same path, so one removal after the loop is enough.
    std::filesystem::remove(win32::ResolvePath(path));
    state.SetItemsProcessed(state.iterations() * kLeaves);
}
BENCHMARK(BM_Stream100kLeavesToDisk)->Unit(benchmark::kMillisecond);

void BM_ReadIni5000Lines(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
    {
        // Four kinds of line take turns, 1,250 of each: a number, a quoted list with a trailing
        // note, a path with backslashes, and a bare key without a value.
        switch (i % 4)
        {
        case 0:
            text += "parameter" + std::to_string(i) + " = " + std::to_string(i * 3) + "\r\n";
            break;
        case 1:
            text += "list" + std::to_string(i % 50) + " = a, b, \"c d\", " + std::to_string(i) + " // note\r\n";
            break;
        case 2:
            text += "model = cast\\animal\\zebra" + std::to_string(i) + ".nif\r\n";
            break;
        default:
            text += "flag" + std::to_string(i) + "\r\n";
        }
    }
    const std::wstring path = BenchFile("bench.ini");
    // Binary mode keeps the line ends as written, so the file is exactly text.size() bytes, the
    // figure the rate uses.
    std::FILE* file = std::fopen(win32::ResolvePath(path).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    for (auto _ : state)
    {
        // A new IniFile each round, so no entries from the previous read are carried along.
        IniFile ini;
        benchmark::DoNotOptimize(ini.Open(path, false, false, false));
    }
    std::filesystem::remove(win32::ResolvePath(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadIni5000Lines)->Unit(benchmark::kMicrosecond);
} // namespace
