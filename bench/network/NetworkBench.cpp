// Encoding and decoding 1,000,000 mixed values (bits, bytes, 16-, 32- and 64-bit numbers, floats,
// doubles, positions) in plain and packed streams, and a small message through its header and
// the message factory. Goal: 20 million values per second each way.
#include "base/GameObject/VariableTypes.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/NetworkPing.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace
{
// Keep this a multiple of kMix: 1,000,000 values make 100,000 rounds of ten, and the reported item
// counts rely on that division having no remainder.
constexpr int kValues = 1000000;
// One round of the mix: ten values.
constexpr int kMix = 10;

// Ten columns of equal length, where index i across all of them forms one round. WriteAll and the
// decoding benchmark take the number of rounds from bytes, so a column must not be shorter than
// that one.
struct Values
{
    std::vector<bool> bits;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> shorts;
    std::vector<std::int32_t> longs;
    std::vector<std::uint32_t> ulongs;
    std::vector<std::int64_t> int64s;
    std::vector<float> floats;
    std::vector<double> doubles;
    std::vector<cPosition> positions;
    std::vector<char> chars;
};

// Game-like numbers: mostly small (ids, counts, codes), some large.
const Values& TestValues()
{
    // Built on first use and then shared, with a fixed seed, so plain and packed runs encode the
    // same values.
    static const Values values = []
    {
        Values v;
        std::mt19937_64 random(5);
        // Shifting a 64-bit draw right by 0 to 63 bits spreads the values over all magnitudes: a
        // shift of 56 leaves at most 255, a shift of 0 keeps the full width.
        const auto number = [&random] { return random() >> (random() % 64); };
        for (int i = 0; i < kValues / kMix; ++i)
        {
            v.bits.push_back(random() & 1);
            v.bytes.push_back(static_cast<std::uint8_t>(random()));
            // The narrowing keeps the low bits, so negative numbers occur as well: 40000 becomes
            // -25536 in 16 bits.
            v.shorts.push_back(static_cast<std::int16_t>(number()));
            v.longs.push_back(static_cast<std::int32_t>(number()));
            v.ulongs.push_back(static_cast<std::uint32_t>(number()));
            v.int64s.push_back(static_cast<std::int64_t>(number()));
            // Dividing by 7 gives fractions for most draws, with values from 0 up to about
            // 14285.6.
            v.floats.push_back(static_cast<float>(random() % 100000) / 7.0f);
            v.doubles.push_back(static_cast<double>(random()) / 3.0);
            v.positions.push_back(cPosition{static_cast<std::int32_t>(random() % 50000),
                                            static_cast<std::int32_t>(random() % 50000),
                                            static_cast<std::int32_t>(random() % 2000)});
            v.chars.push_back(static_cast<char>(number()));
        }
        return v;
    }();
    return values;
}

// A position counts as one value.
void WriteAll(NetStream& stream, const Values& v)
{
    // The order of these ten writes is the layout of the stream. ReadAll reads the same types in
    // the same order, so a change here needs the same change there.
    for (std::size_t i = 0; i < v.bytes.size(); ++i)
    {
        // The cast makes sure the overload for bool is taken, even where vector<bool> hands out a
        // proxy object.
        stream.Write(static_cast<bool>(v.bits[i]));
        stream.Write(v.bytes[i]);
        stream.Write(v.shorts[i]);
        stream.Write(v.longs[i]);
        stream.Write(v.ulongs[i]);
        stream.Write(v.int64s[i]);
        stream.Write(v.floats[i]);
        stream.Write(v.doubles[i]);
        stream.Write(v.positions[i]);
        stream.Write(v.chars[i]);
    }
}

// Stops at the first read that fails and returns false; sum then holds the completed rounds. The
// caller sets sum to zero beforehand.
bool ReadAll(NetStream& stream, std::size_t rounds, std::int64_t& sum)
{
    for (std::size_t i = 0; i < rounds; ++i)
    {
        bool bit = false;
        std::uint8_t byte = 0;
        std::int16_t s = 0;
        std::int32_t l = 0;
        std::uint32_t ul = 0;
        std::int64_t ll = 0;
        float f = 0;
        double d = 0;
        cPosition p;
        char c = 0;
        // The && operators run the reads from left to right, which keeps them in the order
        // WriteAll used, and skip the rest after a failure.
        if (!(stream.Read(bit) && stream.Read(byte) && stream.Read(s) && stream.Read(l) && stream.Read(ul) &&
              stream.Read(ll) && stream.Read(f) && stream.Read(d) && stream.Read(p) && stream.Read(c)))
        {
            return false;
        }
        // The sum is not compared with anything. It uses all ten values, so that none of the reads
        // can be optimised away.
        sum += bit + byte + s + l + ul + ll + static_cast<std::int64_t>(f) + static_cast<std::int64_t>(d) + p.cell + c;
    }
    return true;
}

void EncodeMixed(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    const Values& values = TestValues();
    NetStream stream(new BitStream(), false, packed);
    for (auto _ : state)
    {
        // Starts the stream over; otherwise it would grow by another million values with each
        // iteration.
        stream.ResetBitStream(false);
        WriteAll(stream, values);
        benchmark::DoNotOptimize(stream.bitStream->GetData());
    }
    // At the goal of 20 million values per second, one iteration may take 50 ms.
    state.SetItemsProcessed(state.iterations() * kValues);
    // Covers the last pass alone, because the stream is reset before each one.
    state.counters["bytes"] = static_cast<double>(stream.bitStream->GetBitsUsed() / 8);
}
BENCHMARK(EncodeMixed)->Arg(0)->Arg(1)->ArgName("packed")->Unit(benchmark::kMillisecond);

void DecodeMixed(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    const Values& values = TestValues();
    NetStream stream(new BitStream(), false, packed);
    // Encoding happens once, outside the measured loop, which then rereads the same data.
    WriteAll(stream, values);
    for (auto _ : state)
    {
        // Back to the first bit, since the previous pass left the read position at the end.
        stream.bitStream->SetReadOffset(0);
        std::int64_t sum = 0;
        if (!ReadAll(stream, values.bytes.size(), sum))
        {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(DecodeMixed)->Arg(0)->Arg(1)->ArgName("packed")->Unit(benchmark::kMillisecond);

// A ping written with its header and made again by the factory, as a replay or a transport would.
void PingThroughFactory(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    NetMessageFactory::Instance().Initialize();
    NetworkPing ping;
    // Two base classes each bring a contextId, so the base has to be named to say which one is
    // meant.
    ping.ClientNetMessage::contextId = 17;
    ping.LocationServiceNetMessage::contextId = 4;
    NetStream stream(new BitStream(), false, packed);
    std::int64_t counter = 0;
    for (auto _ : state)
    {
        stream.ResetBitStream(false);
        // The counter rises with each ping, so consecutive messages differ in content.
        ping.sendCounter = ++counter;
        ping.Write(&stream);
        // The message made by the factory belongs to this pointer and is freed at the end of the
        // iteration, so its release is part of the measured time.
        std::unique_ptr<NetMessage> back(NetMessageFactory::Instance().Create(MID_NETWORK_PING, &stream));
        benchmark::DoNotOptimize(back.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PingThroughFactory)->Arg(0)->Arg(1)->ArgName("packed");
} // namespace
