/*
 * Decodes Ogg Vorbis data from a File into interleaved 16-bit samples, through libvorbisfile
 * functions that are loaded when first needed. Open ties the library to the stream by four
 * callbacks and accepts only a playable sample rate; Read, Rewind and GetSampleCount then work
 * until Close, and fail or return 0 on a closed decoder. The stream stays the caller's and must
 * live as long as the decoder is open. A separate function picks the OpenAL format and the buffer
 * size that suit the decoded layout.
 */
#include "base/audio/OggDecoder.h"

#include "base/audio/AudioSampleRate.h"
#include "base/audio/VorbisFileLibrary.h"
#include "base/utils/File.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
constexpr int kLittleEndian = 0;
constexpr int kSixteenBits = 2;
constexpr int kSigned = 1;
constexpr std::int32_t kSurroundChannels = 6;
constexpr std::uint32_t kSurroundFrameBytes = kSurroundChannels * 2;

// Returns bytes where fread would return items; the two agree because libvorbisfile reads with an
// item size of 1.
std::size_t ReadCallback(void* destination, std::size_t size, std::size_t count, void* source)
{
    auto* stream = static_cast<File*>(source);
    if (size == 0 || count == 0)
    {
        return 0;
    }
    std::size_t bytes = size * count;
    // Dividing the limit finds a product beyond 32 bits without relying on the multiplication,
    // which could wrap.
    if (count > std::numeric_limits<std::uint32_t>::max() / size)
    {
        bytes = std::numeric_limits<std::uint32_t>::max();
    }
    return stream->Read(destination, static_cast<std::uint32_t>(bytes));
}

// libvorbisfile seeks from the end to learn a file's length and needs -1 for a seek that failed,
// or it takes a wrong position for the right one and cannot find the start again.
int SeekCallback(void* source, ogg_int64_t offset, int origin)
{
    auto* stream = static_cast<File*>(source);
    if (!stream->IsGood())
    {
        return -1;
    }
    std::int64_t base = 0;
    switch (origin)
    {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = stream->Tell();
        break;
    case SEEK_END:
        base = stream->GetSize();
        break;
    default:
        return -1;
    }
    const std::int64_t target = base + offset;
    // The end itself is a valid target: offset 0 from the end of a 1000-byte file gives 1000. The
    // check also comes before the cast to 32 bits, which could turn a far target into a near one.
    if (target < 0 || target > stream->GetSize())
    {
        return -1;
    }
    stream->Seek(static_cast<std::int32_t>(target), SEEK_SET);
    return stream->IsGood() && stream->Tell() == target ? 0 : -1;
}

// The library calls this from its clear function; the file is left open because the caller owns
// it.
int CloseCallback(void*)
{
    return 0;
}

long TellCallback(void* source)
{
    return static_cast<File*>(source)->Tell();
}

// Vorbis orders 5.1 front left, centre, front right, rear left, rear right, low frequency;
// OpenAL front left, front right, centre, low frequency, rear left, rear right.
void ReorderSurround(std::uint8_t* bytes, std::uint32_t count)
{
    // Indexed by OpenAL channel, holding the Vorbis channel to take: OpenAL's low frequency at 3
    // comes from Vorbis 5, its centre at 2 from Vorbis 1.
    static constexpr int kFromVorbis[kSurroundChannels] = {0, 2, 1, 5, 3, 4};
    const std::uint32_t frames = count / kSurroundFrameBytes;
    for (std::uint32_t frame = 0; frame < frames; ++frame)
    {
        std::uint8_t* at = bytes + frame * kSurroundFrameBytes;
        // The frame is rewritten in place, so its old samples are read from a copy; otherwise
        // channel 1 would be overwritten before channel 2 takes it.
        std::uint8_t vorbis[kSurroundFrameBytes];
        std::memcpy(vorbis, at, kSurroundFrameBytes);
        for (int channel = 0; channel < kSurroundChannels; ++channel)
        {
            std::memcpy(at + channel * 2, vorbis + kFromVorbis[channel] * 2, 2);
        }
    }
}
} // namespace

OggDecoder::OggDecoder() : m_file(std::make_unique<OggVorbis_File>())
{
    std::memset(m_file.get(), 0, sizeof(OggVorbis_File));
}

OggDecoder::~OggDecoder()
{
    Close();
}

// Closes whatever was open before, and on failure leaves the decoder closed.
bool OggDecoder::Open(File* stream)
{
    Close();
    if (!stream || (!IsVorbisFileLoaded() && !LoadVorbisFile()))
    {
        return false;
    }
    const VorbisFileFunctions& vorbis = GetVorbisFileFunctions();
    const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
    if (vorbis.openCallbacks(stream, m_file.get(), nullptr, 0, callbacks) == 0)
    {
        // Set before the format is checked, so that Close below clears a file that opened but is
        // refused. After a failed open the library has already cleaned up, and Close skips the
        // clear.
        m_open = true;
        const vorbis_info* info = vorbis.info(m_file.get(), -1);
        if (info && info->channels > 0 && IsPlayableSampleRate(static_cast<std::uint64_t>(info->rate)))
        {
            m_sampleRate = static_cast<std::int32_t>(info->rate);
            m_channels = info->channels;
            return true;
        }
    }
    Close();
    return false;
}

// Decodes until max bytes are there or the data ends. True means count is above 0, so a short last
// block is still delivered and the call after it returns false.
bool OggDecoder::Read(std::uint32_t max, std::uint32_t& count, void* buffer)
{
    count = 0;
    if (!buffer || !m_open || !IsVorbisFileLoaded())
    {
        return false;
    }
    const VorbisFileFunctions& vorbis = GetVorbisFileFunctions();
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    // The library returns only a small piece per call, so one call would seldom fill the buffer.
    while (count < max)
    {
        const std::uint32_t room = max - count;
        const int length = room > static_cast<std::uint32_t>(std::numeric_limits<int>::max())
                               ? std::numeric_limits<int>::max()
                               : static_cast<int>(room);
        int link = 0;
        const long got = vorbis.read(m_file.get(), reinterpret_cast<char*>(bytes + count), length, kLittleEndian,
                                     kSixteenBits, kSigned, &link);
        // 0 is the end of the data and a negative value an error; both keep what was decoded
        // before.
        if (got <= 0)
        {
            break;
        }
        // A chained file whose next part changes the layout ends where the layout changes: its
        // samples would play at the wrong rate or on the wrong speakers.
        const vorbis_info* info = vorbis.info(m_file.get(), link);
        if (!info || info->channels != m_channels || info->rate != m_sampleRate)
        {
            break;
        }
        // Added only after the layout check, so samples of a refused part lie beyond count.
        count += static_cast<std::uint32_t>(got);
    }
    // Works on whole 12-byte frames from the start of the buffer, so max should be a multiple of
    // 12, as the block size from GetOggBufferFormat is.
    if (m_channels == kSurroundChannels && count >= kSurroundFrameBytes)
    {
        ReorderSurround(bytes, count);
    }
    return count > 0;
}

bool OggDecoder::Rewind()
{
    if (!m_open || !IsVorbisFileLoaded())
    {
        return false;
    }
    // The lapping seek blends the old end into the new start, which avoids a click when music
    // loops.
    return GetVorbisFileFunctions().timeSeekLap(m_file.get(), 0.0) == 0;
}

void OggDecoder::Close()
{
    if (m_open && IsVorbisFileLoaded())
    {
        GetVorbisFileFunctions().clear(m_file.get());
    }
    if (m_open)
    {
        std::memset(m_file.get(), 0, sizeof(OggVorbis_File));
    }
    m_open = false;
    m_sampleRate = 0;
    m_channels = 0;
}

// Samples per channel over all chained parts. The library's negative answer, as for a stream it
// cannot seek, becomes 0.
std::int64_t OggDecoder::GetSampleCount() const
{
    if (!m_open || !IsVorbisFileLoaded())
    {
        return 0;
    }
    const ogg_int64_t total = GetVorbisFileFunctions().pcmTotal(m_file.get(), -1);
    return total < 0 ? 0 : total;
}

// Each block size is a quarter of a second of 16-bit samples, rounded down to whole frames so that
// no buffer ends inside one. Stereo at 22050 Hz gives 22050 & ~3 = 22048 bytes, 5.1 at 11025 Hz
// 33075 / 12 * 12 = 33072.
bool GetOggBufferFormat(std::int32_t channels, std::int32_t sampleRate, ALenum& format, std::uint32_t& blockSize)
{
    format = 0;
    blockSize = 0;
    if (!IsPlayableSampleRate(sampleRate < 0 ? 0 : static_cast<std::uint64_t>(sampleRate)))
    {
        return false;
    }
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    switch (channels)
    {
    case 1:
        format = AL_FORMAT_MONO16;
        blockSize = rate / 2 & ~1u;
        break;
    case 2:
        format = AL_FORMAT_STEREO16;
        blockSize = rate & ~3u;
        break;
    case 4:
        // The formats with more than two channels are OpenAL extensions, so their values are asked
        // for at run time; 0 means the driver lacks them and is refused below.
        format = alGetEnumValue("AL_FORMAT_QUAD16");
        blockSize = 2 * rate & ~7u;
        break;
    case kSurroundChannels:
        format = alGetEnumValue("AL_FORMAT_51CHN16");
        blockSize = 3 * rate / 12 * 12;
        break;
    default:
        return false;
    }
    if (format == 0)
    {
        blockSize = 0;
        return false;
    }
    return true;
}
