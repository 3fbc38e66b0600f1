#include "base/utils/Compression.h"

#include "base/utils/File.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <lzma.h>
#include <new>

namespace
{
constexpr std::uint32_t kDictionarySize = 4096;
constexpr std::uint32_t kFastBytes = 64;
constexpr std::uint32_t kOffsetProperties = 1;
constexpr std::uint32_t kOffsetSize = 6;
// The coders fill their output this many bytes at a time.
constexpr std::size_t kChunkSize = 256 * 1024;
// No LZMA stream yields more per byte: a byte of range-coded input decides at most ~363 bits
// (the likeliest bit still costs 0.022 bits), and the cheapest symbol, a repeated match of 273
// bytes, takes 14 of them.
constexpr std::uint64_t kMaxBytesPerPackedByte = 8192;

// Releases the coder however the operation ends.
struct LzmaStream
{
    lzma_stream stream = LZMA_STREAM_INIT;
    ~LzmaStream() { lzma_end(&stream); }
};
} // namespace

bool HasCompressionTag(const std::uint8_t* bytes, std::size_t size)
{
    return size >= 4 && std::memcmp(bytes, "COMP", 4) == 0;
}

bool Compression::Compress(std::uint32_t size, const std::uint8_t* input)
{
    m_size = 0;
    m_buffer.clear();
    if (size > kMaxUnpackedSize)
    {
        return false;
    }
    const auto capacity = static_cast<std::uint32_t>(static_cast<float>(size) * 1.05f);
    if (capacity < kHeaderSize)
    {
        return false;
    }

    // Fast mode: a park's document packs about five times quicker than in normal mode, for
    // packed files about a fifth larger. The container and every reader stay the same.
    lzma_options_lzma options{};
    if (lzma_lzma_preset(&options, 6))
    {
        return false;
    }
    options.dict_size = kDictionarySize;
    options.mode = LZMA_MODE_FAST;
    options.nice_len = kFastBytes;
    options.mf = LZMA_MF_HC4;
    options.depth = 0; // the encoder's own depth for the match finder and fast bytes
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    options.ext_flags = 0; // no end marker: the size travels in the header
    lzma_options_bcj x86{};
    x86.start_offset = 0;
    lzma_filter filters[] = {{LZMA_FILTER_X86, &x86}, {LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    // The output is reserved at the most it may take but grows a chunk at a time as the coder
    // fills it: packed documents are a small part of their text, so most of that room is never
    // touched (zeroing all of it cost more than the packing of a repetitive park).
    std::vector<std::uint8_t> out;
    out.reserve(capacity);
    out.resize(std::min<std::size_t>(capacity, kHeaderSize + kChunkSize));

    // The properties as the header stores them (the plain LZMA1 id encodes the same five bytes).
    lzma_filter propertyFilter{LZMA_FILTER_LZMA1, &options};
    if (lzma_properties_encode(&propertyFilter, out.data() + kOffsetProperties) != LZMA_OK)
    {
        return false;
    }
    out[0] = 1;
    std::uint64_t unpacked = size;
    for (int i = 0; i < 8; ++i, unpacked >>= 8)
    {
        out[kOffsetSize + i] = static_cast<std::uint8_t>(unpacked);
    }

    LzmaStream coder;
    if (lzma_raw_encoder(&coder.stream, filters) != LZMA_OK)
    {
        return false;
    }
    coder.stream.next_in = input;
    coder.stream.avail_in = size;
    coder.stream.next_out = out.data() + kHeaderSize;
    coder.stream.avail_out = out.size() - kHeaderSize;
    while (true)
    {
        const lzma_ret result = lzma_code(&coder.stream, LZMA_FINISH);
        if (result == LZMA_STREAM_END)
        {
            break;
        }
        if (result != LZMA_OK)
        {
            return false;
        }
        if (coder.stream.avail_out != 0)
        {
            continue;
        }
        if (out.size() >= capacity)
        {
            return false; // the packed form does not fit in 1.05 x the text
        }
        const std::size_t done = out.size();
        out.resize(std::min<std::size_t>(capacity, done + kChunkSize));
        coder.stream.next_out = out.data() + done;
        coder.stream.avail_out = out.size() - done;
    }
    m_size = kHeaderSize + static_cast<std::uint32_t>(coder.stream.total_out);
    out.resize(m_size);
    m_buffer = std::move(out);
    return true;
}

bool Compression::Decompress(std::uint32_t size, const std::uint8_t* container)
{
    m_buffer.clear();
    m_size = 0;
    m_error.clear();
    if (size < kHeaderSize || !container)
    {
        m_error = L"container shorter than its header";
        return false;
    }
    const std::uint8_t filter = container[0];
    if (filter > 1)
    {
        m_error = L"unknown filter byte";
        return false;
    }
    std::uint32_t unpacked = 0;
    for (int i = 3; i >= 0; --i)
    {
        unpacked = (unpacked << 8) | container[kOffsetSize + i];
    }
    for (int i = 4; i < 8; ++i)
    {
        if (container[kOffsetSize + i] != 0)
        {
            m_error = L"unpacked size above 4 GB";
            return false;
        }
    }
    if (unpacked > kMaxUnpackedSize)
    {
        m_error = L"unpacked size too large";
        return false;
    }

    lzma_filter propertyFilter{LZMA_FILTER_LZMA1EXT, nullptr};
    if (lzma_properties_decode(&propertyFilter, nullptr, container + kOffsetProperties, 5) != LZMA_OK)
    {
        m_error = L"bad LZMA properties";
        return false;
    }
    auto* options = static_cast<lzma_options_lzma*>(propertyFilter.options);
    // A stream never reaches further back than its own length, so a larger dictionary than the
    // content is never needed, nor more than the stream's bytes can yield; this keeps a damaged
    // header from asking for gigabytes.
    const std::uint64_t payload = size - kHeaderSize;
    const std::uint64_t yield = std::min<std::uint64_t>(unpacked, payload * kMaxBytesPerPackedByte + kChunkSize);
    options->dict_size =
        std::clamp<std::uint32_t>(options->dict_size, LZMA_DICT_SIZE_MIN,
                                  std::max<std::uint32_t>(static_cast<std::uint32_t>(yield), LZMA_DICT_SIZE_MIN));
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(*options, unpacked);
    lzma_options_bcj x86{};
    lzma_filter filters[3];
    int count = 0;
    if (filter == 1)
    {
        filters[count++] = {LZMA_FILTER_X86, &x86};
    }
    filters[count++] = {LZMA_FILTER_LZMA1EXT, options};
    filters[count] = {LZMA_VLI_UNKNOWN, nullptr};

    LzmaStream coder;
    const lzma_ret init = lzma_raw_decoder(&coder.stream, filters);
    free(options);
    if (init != LZMA_OK)
    {
        m_error = L"LZMA decoder refused the properties";
        return false;
    }
    if (unpacked == 0)
    {
        return true;
    }
    // The output is reserved once at the size the header gives, but never beyond what the
    // stream's bytes could yield, so a size field that lies costs no more memory than the data
    // behind it; pages are only touched as the decoder fills them, a chunk at a time.
    std::vector<std::uint8_t> out;
    try
    {
        out.reserve(yield);
    }
    catch (const std::bad_alloc&)
    {
        // No room for the whole at once: the output grows with what the stream yields.
    }
    coder.stream.next_in = container + kHeaderSize;
    coder.stream.avail_in = payload;
    while (true)
    {
        if (coder.stream.avail_out == 0)
        {
            const std::size_t done = out.size();
            if (done >= unpacked)
            {
                m_error = L"damaged stream";
                return false;
            }
            out.resize(done + std::min<std::size_t>(unpacked - done, kChunkSize));
            coder.stream.next_out = out.data() + done;
            coder.stream.avail_out = out.size() - done;
        }
        const lzma_ret result = lzma_code(&coder.stream, LZMA_FINISH);
        if (result == LZMA_STREAM_END)
        {
            break;
        }
        if (result != LZMA_OK)
        {
            m_error = result == LZMA_BUF_ERROR ? L"stream ends early" : L"damaged stream";
            return false;
        }
    }
    if (coder.stream.total_out != unpacked)
    {
        m_error = L"stream ends early";
        return false;
    }
    out.resize(unpacked);
    m_buffer = std::move(out);
    m_size = unpacked;
    return true;
}

bool Compression::CompressFile(File* source, Compression& compression, File* destination)
{
    if (!source || !destination || !source->IsGood() || !destination->IsGood() || source->GetMode() != File::kRead ||
        destination->GetMode() != File::kWrite)
    {
        return false;
    }
    const std::int32_t size = source->GetSize();
    if (size <= 0)
    {
        return true;
    }
    std::vector<std::uint8_t> input(static_cast<std::size_t>(size));
    if (source->Read(input.data(), static_cast<std::uint32_t>(size)) != static_cast<std::uint32_t>(size))
    {
        return false;
    }
    if (!compression.Compress(static_cast<std::uint32_t>(size), input.data()))
    {
        return false;
    }
    destination->Write(compression.GetBuffer(), compression.GetSize());
    return true;
}

bool UnpackIfPacked(std::vector<std::uint8_t>& bytes, std::wstring* reason)
{
    if (!HasCompressionTag(bytes.data(), bytes.size()))
    {
        return true;
    }
    Compression compression;
    if (!compression.Decompress(static_cast<std::uint32_t>(bytes.size() - 4), bytes.data() + 4))
    {
        if (reason)
        {
            *reason = compression.GetError();
        }
        return false;
    }
    bytes = std::move(compression.Buffer());
    return true;
}

bool ReadPackedOrPlainFile(const std::wstring& path, std::vector<std::uint8_t>& out, bool packedOnly,
                           std::wstring* reason, bool* wasPacked)
{
    if (wasPacked)
    {
        *wasPacked = false;
    }
    File file(path, File::kRead, 0);
    if (!file.IsOpen())
    {
        if (reason)
        {
            *reason = L"cannot be opened";
        }
        return false;
    }
    const std::int32_t size = file.GetSize();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(size, 0)));
    if (!bytes.empty() && file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size())
    {
        if (reason)
        {
            *reason = L"cannot be read";
        }
        return false;
    }
    if (!HasCompressionTag(bytes.data(), bytes.size()))
    {
        if (packedOnly)
        {
            if (reason)
            {
                *reason = L"is not packed";
            }
            return false;
        }
        out = std::move(bytes);
        return true;
    }
    if (wasPacked)
    {
        *wasPacked = true;
    }
    if (!UnpackIfPacked(bytes, reason))
    {
        return false;
    }
    out = std::move(bytes);
    return true;
}
