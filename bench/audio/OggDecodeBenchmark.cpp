// Decoding Ogg Vorbis music as the streaming thread does: 250 ms blocks of 44.1 kHz stereo
// 16-bit samples (44100 bytes) from a file opened through the framework's File. The anchor is
// libvorbisfile's own stdio reader into the same blocks. Counters: realtime_x is seconds of music
// decoded per second of decoding.
#include "bench/support/PairedTimer.h"

#include "base/audio/OggDecoder.h"
#include "base/audio/VorbisFileLibrary.h"
#include "base/utils/File.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double kMusicSeconds = 10.0;
// A frame is 2 channels * 2 bytes = 4 bytes, so a quarter second is 44100 / 4 * 4 = 44100 bytes.
// That it equals the sample rate is chance.
constexpr std::uint32_t kBlockBytes = 44100;

// Ten seconds of plucked chords with a little noise, closer to music than a pure tone (which
// Vorbis packs into almost nothing); removed when the program ends.
class MusicFile
{
public:
    MusicFile()
    {
        // The process id keeps two benchmark runs at the same time from sharing, and deleting, one
        // folder.
        m_folder = std::filesystem::temp_directory_path() / ("menagerie-bench-audio-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        const std::string wave = (m_folder / "music.wav").string();
        m_path = (m_folder / "music.ogg").string();
        // The synth makes five channels, four strings and the noise, and remix folds them into
        // two: strings 1 and 3 left, 2 and 4 right, with the noise faint in both. -R keeps the
        // random parts the same from run to run.
        const std::string command =
            "sox -R -D -n -r 44100 -c 2 -b 16 '" + wave +
            "' synth 10 pluck C3 pluck G3 pluck E4 pluck C5 pinknoise remix 1,3v0.5,5v0.05 2,4v0.5,5v0.05 "
            "tremolo 4 30 gain -8 >/dev/null 2>&1 && oggenc -Q -o '" +
            m_path + "' '" + wave + "'";
        // The two programs are joined by &&, so a zero status means that both the wave and the Ogg
        // file were made.
        m_ready = std::system(command.c_str()) == 0;
    }
    ~MusicFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool Ready() const { return m_ready; }
    const std::string& Path() const { return m_path; }
    std::wstring ProgramPath() const { return win32::ToProgramPath(m_path); }

private:
    std::filesystem::path m_folder;
    std::string m_path;
    bool m_ready = false;
};

const MusicFile& Music()
{
    // Built on the first call and shared by both benchmarks. They ask Ready() before their loops,
    // so making the file is never timed.
    static const MusicFile music;
    return music;
}

std::size_t DecodeWithProject(std::vector<std::uint8_t>& block)
{
    // The decoder holds a pointer to the file, so the file is declared first and outlives it.
    // Opening is part of each call, as it is in DecodeWithLibrary, which keeps the two times
    // comparable. A file that does not open gives 0.
    File file(Music().ProgramPath(), File::kRead, 0);
    OggDecoder decoder;
    std::size_t total = 0;
    if (decoder.Open(&file))
    {
        std::uint32_t count = 0;
        while (decoder.Read(kBlockBytes, count, block.data()))
        {
            total += count;
        }
    }
    return total;
}

std::size_t DecodeWithLibrary(std::vector<std::uint8_t>& block)
{
    OggVorbis_File vorbis;
    std::size_t total = 0;
    if (ov_fopen(Music().Path().c_str(), &vorbis) != 0)
    {
        return 0;
    }
    for (;;)
    {
        std::uint32_t count = 0;
        long got = 0;
        int link = 0;
        // ov_read hands out less than a block at a time, so this loop collects until the block is
        // full. The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. Both the end
        // (0) and an error (negative) stop the filling.
        while (count < kBlockBytes && (got = ov_read(&vorbis, reinterpret_cast<char*>(block.data()) + count,
                                                     static_cast<int>(kBlockBytes - count), 0, 2, 1, &link)) > 0)
        {
            count += static_cast<std::uint32_t>(got);
        }
        // A partly filled last block is still counted; only an empty one ends the decoding. Ten
        // seconds fill exactly 40 blocks, so the 41st comes back empty.
        if (count == 0)
        {
            break;
        }
        total += count;
    }
    ov_clear(&vorbis);
    return total;
}

void BM_OggDecodeStereo44k(benchmark::State& state)
{
    if (!Music().Ready())
    {
        state.SkipWithError("sox or oggenc failed (scripts/deps.sh installs them)");
        return;
    }
    std::vector<std::uint8_t> block(kBlockBytes);
    // 44100 frames * 10 seconds * 4 bytes = 1,764,000 bytes.
    const std::size_t expected = static_cast<std::size_t>(44100 * kMusicSeconds) * 4;
    benchsupport::PairedTimer timer({"vorbisfile"});
    for (auto _ : state)
    {
        std::size_t project = 0;
        std::size_t anchor = 0;
        timer.Run(
            state, [&] { project = DecodeWithProject(block); }, [&] { anchor = DecodeWithLibrary(block); });
        // Checked on every pass, so a decoder that stops early cannot look fast.
        if (project != expected || anchor != expected)
        {
            state.SkipWithError("decoded length differs from the music's");
            return;
        }
    }
    timer.Report(state);
    // kIsRate divides by the measured seconds: ten seconds of music decoded in 50 ms reads as 200.
    state.counters["realtime_x"] =
        benchmark::Counter(kMusicSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(expected) * state.iterations());
}
// One pass runs both decoders, so the loop's own clock would mix them; manual time takes what is
// reported through the state instead.
BENCHMARK(BM_OggDecodeStereo44k)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One streaming refill: a single 250 ms block, starting over at the end as looping music does.
void BM_OggDecodeOneBlock(benchmark::State& state)
{
    if (!Music().Ready())
    {
        state.SkipWithError("sox or oggenc failed (scripts/deps.sh installs them)");
        return;
    }
    // File and decoder stay open across the passes, so unlike the benchmark above this one leaves
    // out the cost of opening.
    File file(Music().ProgramPath(), File::kRead, 0);
    OggDecoder decoder;
    if (!decoder.Open(&file))
    {
        state.SkipWithError("the music does not open");
        return;
    }
    std::vector<std::uint8_t> block(kBlockBytes);
    for (auto _ : state)
    {
        std::uint32_t count = 0;
        // At the end of the music a pass only rewinds, and the next one decodes the first block
        // again.
        if (!decoder.Read(kBlockBytes, count, block.data()))
        {
            decoder.Rewind();
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(kBlockBytes) * state.iterations());
}
BENCHMARK(BM_OggDecodeOneBlock)->Unit(benchmark::kMicrosecond);
} // namespace
