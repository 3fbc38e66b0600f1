// Packing and unpacking a 10 MB document, parsing and writing a document of 100,000 typed
// leaves (tree and stream mode), and reading a 5,000-line ini file.
#include "base/data/IniFile.h"
#include "base/utils/Compression.h"
#include "base/utils/XML.h"
#include "base/utils/XMLDocument.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace
{
constexpr int kLeaves = 100000;

// A saved-game-like document: elements of objects with typed leaves of every kind.
std::string DocumentText(int leaves)
{
    XML tree;
    std::mt19937 random(1);
    XMLNodeMap* objects = tree.CreateChildElement("objects", nullptr);
    int written = 0;
    for (int object = 0; written < leaves; ++object)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "o%06d", object);
        XMLNodeMap* node = tree.CreateChildElement(name, objects);
        tree.NodeSet<XMLType::Long>("id", object, node);
        tree.NodeSet<XMLType::Float>("x", static_cast<float>(random() % 100000) / 7.0f, node);
        tree.NodeSet<XMLType::Float>("y", static_cast<float>(random() % 100000) / 3.0f, node);
        tree.NodeSet<XMLType::String>("type", "animal\\zebra", node);
        tree.NodeSet<XMLType::WString>("name", L"Zebra " + std::to_wstring(object), node);
        tree.NodeSet<XMLType::Bool>("active", object % 2 == 0, node);
        tree.NodeSet<XMLType::UInt64>("flags", random(), node);
        XMLValue* tags = tree.NewVector<XMLType::ULong>(node, "tags");
        *tags->Elements() = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
        written += 8;
    }
    return tree.WriteText();
}

const std::string& TenMegabytes()
{
    static const std::string text = []
    {
        std::string t = DocumentText(kLeaves);
        while (t.size() < 10u * 1024 * 1024)
        {
            t += t;
        }
        t.resize(10u * 1024 * 1024);
        return t;
    }();
    return text;
}

const std::string& HundredThousandLeaves()
{
    static const std::string text = DocumentText(kLeaves);
    return text;
}

void BM_Pack10MB(benchmark::State& state)
{
    const std::string& text = TenMegabytes();
    for (auto _ : state)
    {
        Compression compression;
        const bool ok = compression.Compress(static_cast<std::uint32_t>(text.size()),
                                             reinterpret_cast<const std::uint8_t*>(text.data()));
        benchmark::DoNotOptimize(ok);
        state.counters["packed_MB"] = compression.GetSize() / 1048576.0;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Pack10MB)->Unit(benchmark::kMillisecond);

void BM_Unpack10MB(benchmark::State& state)
{
    const std::string& text = TenMegabytes();
    Compression packer;
    packer.Compress(static_cast<std::uint32_t>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()));
    for (auto _ : state)
    {
        Compression compression;
        const bool ok = compression.Decompress(packer.GetSize(), packer.GetBuffer());
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Unpack10MB)->Unit(benchmark::kMillisecond);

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
    tree.releaseWhileWriting = false;
    for (auto _ : state)
    {
        std::string text = tree.WriteText();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * kLeaves);
}
BENCHMARK(BM_WriteTree100kLeaves)->Unit(benchmark::kMillisecond);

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
        doc.Leave();
        benchmark::DoNotOptimize(doc.Close());
    }
    std::filesystem::remove(win32::ResolvePath(path));
    state.SetItemsProcessed(state.iterations() * kLeaves);
}
BENCHMARK(BM_Stream100kLeavesToDisk)->Unit(benchmark::kMillisecond);

void BM_ReadIni5000Lines(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
    {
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
    std::FILE* file = std::fopen(win32::ResolvePath(path).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    for (auto _ : state)
    {
        IniFile ini;
        benchmark::DoNotOptimize(ini.Open(path, false, false, false));
    }
    std::filesystem::remove(win32::ResolvePath(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadIni5000Lines)->Unit(benchmark::kMicrosecond);
} // namespace
