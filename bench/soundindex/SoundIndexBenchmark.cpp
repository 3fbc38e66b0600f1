// Building the sound file index over 5,000 files in two audio roots (2,500 each, Ogg and WAV
// files in four sub-folders, each root with titles of its own and titles the other also has), as
// the audio system does once at its start. The files are empty: the index never opens them.
#include "base/audio/SoundFileIndex.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kFilesPerRoot = 2500;

class SoundTree
{
public:
    SoundTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        m_path = mkdtemp(buffer.data());
        const char* folders[] = {"sound", "music", "environment", "speech/en"};
        for (const char* root : {"first", "second"})
        {
            for (int index = 0; index < kFilesPerRoot; ++index)
            {
                // Every other title exists in both roots; the rest only in one.
                const int title = index % 2 == 0 ? index : index + (root[0] == 's' ? 100000 : 0);
                const std::filesystem::path file = m_path / root / folders[index % 4] /
                                                   ("Title" + std::to_string(title) + (index % 3 ? ".wav" : ".ogg"));
                std::filesystem::create_directories(file.parent_path());
                std::ofstream(file).put('\0');
            }
        }
    }
    ~SoundTree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    SoundTree(const SoundTree&) = delete;
    SoundTree& operator=(const SoundTree&) = delete;

    std::wstring Root(const char* name) const
    {
        std::wstring path = L"Z:";
        for (char ch : (m_path / name).string())
        {
            path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
        }
        return path;
    }

private:
    std::filesystem::path m_path;
};

void BM_BuildSoundIndex(benchmark::State& state)
{
    const SoundTree tree;
    const SoundRootFolders roots = MakeSoundRootFolders({tree.Root("first"), tree.Root("second")});
    std::size_t files = 0;
    for (auto _ : state)
    {
        SoundFileIndex index;
        index.BuildSoundIndex(roots, {kAudioFileOgg, kAudioFileWav});
        files = index.GetFileCount();
        benchmark::DoNotOptimize(files);
    }
    state.counters["indexed"] = static_cast<double>(files);
}
BENCHMARK(BM_BuildSoundIndex)->Unit(benchmark::kMillisecond);
} // namespace
