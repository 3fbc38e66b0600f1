// "COMP" unpacking beside the xz tool and beside liblzma's decoder, on the same stream: the
// 10 MB benchmark document packed by the xz tool with the container's filters and settings (the
// project's packer writes the same stream without the end marker, which the tool insists on;
// the project reads both). The tool runs as its own process (read the raw stream from a file,
// decode, write to /dev/null), as a user would unpack it by hand; the library decodes in this
// process into a fresh buffer of the unpacked size in one call, which is the least any unpacker
// built on it can do. Ratios are project / anchor.
#include "bench/files/BenchDocuments.h"
#include "bench/support/PairedTimer.h"

#include "base/utils/Compression.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <lzma.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// Runs the xz tool with the container's filters and properties spelled out, from one file to
// another; true when it ends well.
bool RunXzTool(const char* mode, const char* input, const char* output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* arguments[] = {const_cast<char*>("xz"),
                         const_cast<char*>("--format=raw"),
                         const_cast<char*>("--x86"),
                         const_cast<char*>("--lzma1=dict=4KiB,lc=3,lp=0,pb=2"),
                         const_cast<char*>(mode),
                         const_cast<char*>("--stdout"),
                         nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "xz", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        return false;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path)
{
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

struct PackedDocument
{
    std::vector<std::uint8_t> container; // the bytes after the "COMP" tag
    std::uint32_t unpackedSize = 0;
    std::filesystem::path folder;
    std::filesystem::path rawStreamFile; // the LZMA stream alone, for the tool
    bool ok = false;

    PackedDocument()
    {
        const std::string& text = benchdocs::TenMegabytes();
        unpackedSize = static_cast<std::uint32_t>(text.size());
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-xzbench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        const std::filesystem::path plain = folder / "document.xml";
        rawStreamFile = folder / "document.lzma";
        std::FILE* file = std::fopen(plain.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        if (!RunXzTool("--compress", plain.c_str(), rawStreamFile.c_str()))
        {
            return;
        }
        // The header is the project's: filter byte, the same five property bytes, the size.
        Compression packer;
        packer.Compress(unpackedSize, reinterpret_cast<const std::uint8_t*>(text.data()));
        container.assign(packer.GetBuffer(), packer.GetBuffer() + Compression::kHeaderSize);
        const std::vector<std::uint8_t> stream = ReadWholeFile(rawStreamFile);
        container.insert(container.end(), stream.begin(), stream.end());
        ok = true;
    }
    ~PackedDocument()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const PackedDocument& Packed()
{
    static const PackedDocument packed;
    return packed;
}

// liblzma's raw decoder with the container's filters, into a fresh buffer of the unpacked size.
bool RunLibraryDecoder(const PackedDocument& packed)
{
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 6);
    options.dict_size = 4096;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(options, packed.unpackedSize);
    lzma_options_bcj x86{};
    lzma_filter filters[] = {{LZMA_FILTER_X86, &x86}, {LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&stream, filters) != LZMA_OK)
    {
        return false;
    }
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[packed.unpackedSize]);
    stream.next_in = packed.container.data() + Compression::kHeaderSize;
    stream.avail_in = packed.container.size() - Compression::kHeaderSize;
    stream.next_out = out.get();
    stream.avail_out = packed.unpackedSize;
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    lzma_end(&stream);
    benchmark::DoNotOptimize(out[packed.unpackedSize - 1]);
    return result == LZMA_STREAM_END;
}

void BM_UnpackAgainstXz(benchmark::State& state)
{
    const PackedDocument& packed = Packed();
    Compression check;
    if (!packed.ok || !RunXzTool("--decompress", packed.rawStreamFile.c_str(), "/dev/null") ||
        !RunLibraryDecoder(packed) ||
        !check.Decompress(static_cast<std::uint32_t>(packed.container.size()), packed.container.data()) ||
        check.Buffer().size() != packed.unpackedSize)
    {
        state.SkipWithError("the xz tool or liblzma does not decode the stream");
        return;
    }
    benchsupport::PairedTimer timer({"xz_tool", "liblzma"});
    for (auto _ : state)
    {
        timer.Run(
            state,
            [&]
            {
                Compression compression;
                benchmark::DoNotOptimize(compression.Decompress(static_cast<std::uint32_t>(packed.container.size()),
                                                                packed.container.data()));
            },
            [&] { benchmark::DoNotOptimize(RunXzTool("--decompress", packed.rawStreamFile.c_str(), "/dev/null")); },
            [&] { benchmark::DoNotOptimize(RunLibraryDecoder(packed)); });
    }
    timer.Report(state);
    state.counters["packed_MB"] = static_cast<double>(packed.container.size()) / 1048576.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * packed.unpackedSize);
}
BENCHMARK(BM_UnpackAgainstXz)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
} // namespace
