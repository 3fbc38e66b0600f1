/*
 * Produces pseudo-random numbers from a state of 624 words. Seeding fills the state and Reload
 * mixes it into a fresh block; Next then hands out one word after another and calls Reload when
 * none are left. The ranged draws are all built on Next, so each of them moves the shared sequence
 * on. Save and Load carry the state words and the count left, which is enough to continue the
 * sequence at the same place.
 */
#include "base/utils/MTRand.h"

#include "base/utils/Singleton.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <istream>
#include <iterator>
#include <ostream>

namespace
{
constexpr int kShift = 397;
constexpr std::uint32_t kMatrixA = 0x9908B0DFu;

// Two time-based seedings within the same second and clock tick still differ.
std::uint32_t g_timeSeedCounter = 0;

// Joins the top bit of s0 to the low 31 bits of s1, shifts the result right by one, and mixes in
// the constant only when s1 is odd.
std::uint32_t Twist(std::uint32_t m, std::uint32_t s0, std::uint32_t s1)
{
    return m ^ (((s0 & 0x80000000u) | (s1 & 0x7FFFFFFFu)) >> 1) ^ ((s1 & 1u) ? kMatrixA : 0u);
}

// Reads the object's bytes in memory order as digits of a base 257 number, modulo 2^32. T must
// have no padding, whose bytes would be arbitrary.
template <class T> std::uint32_t HashBytes(const T& value)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
    {
        h = h * 257u + bytes[i];
    }
    return h;
}
} // namespace

MTRand* MTRAND()
{
    return AccessSingleton<MTRand>();
}

MTRand::MTRand()
{
    std::uint32_t buffer[kStateSize];
    int count = 0;
    if (std::FILE* file = std::fopen("/dev/urandom", "rb"))
    {
        while (count < kStateSize && std::fread(&buffer[count], 4, 1, file) == 1)
        {
            ++count;
        }
        std::fclose(file);
    }
    // A short read leaves count below 624; the partly filled buffer is then ignored and the time
    // is used.
    if (count == kStateSize)
    {
        SeedArray(buffer, kStateSize);
    }
    else
    {
        SeedFromTime();
    }
}

MTRand::~MTRand()
{
    ReleaseSingleton(this);
}

void MTRand::SeedFromTime()
{
    const std::int64_t seconds = static_cast<std::int64_t>(std::time(nullptr));
    const std::uint32_t ticks = static_cast<std::uint32_t>(std::clock());
    Seed((HashBytes(seconds) + g_timeSeedCounter++) ^ HashBytes(ticks));
}

// Fills the state words only; m_next and m_left stay as they were, so a Reload has to follow
// before the next draw.
void MTRand::Initialise(std::uint32_t seed)
{
    m_state[0] = seed;
    for (int i = 1; i < kStateSize; ++i)
    {
        m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    }
}

void MTRand::Reload()
{
    int i = 0;
    for (; i < kStateSize - kShift; ++i)
    {
        m_state[i] = Twist(m_state[i + kShift], m_state[i], m_state[i + 1]);
    }
    // The word 397 places on now wraps round to i - 227, which the first loop has already renewed.
    // The order of the loops therefore matters: at i = 227 this reads the new word 0.
    for (; i < kStateSize - 1; ++i)
    {
        m_state[i] = Twist(m_state[i + kShift - kStateSize], m_state[i], m_state[i + 1]);
    }
    m_state[kStateSize - 1] = Twist(m_state[kShift - 1], m_state[kStateSize - 1], m_state[0]);
    m_next = 0;
    m_left = kStateSize;
}

void MTRand::Seed(std::uint32_t seed)
{
    Initialise(seed);
    Reload();
}

void MTRand::SeedArray(const std::uint32_t* words, std::uint32_t count)
{
    Initialise(19650218u);
    int i = 1;
    std::uint32_t j = 0;
    // Runs max(624, count) times, so each state word and each seed word is used at least once.
    // With count 0 the words are never read and j stays 0.
    for (std::uint32_t k = (kStateSize > count ? kStateSize : count); k; --k)
    {
        m_state[i] =
            (m_state[i] ^ ((m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 1664525u)) + (count ? words[j] : 0u) + j;
        ++i;
        ++j;
        if (i >= kStateSize)
        {
            // The step reads word i - 1, so i restarts at 1 and word 0 takes over the last word's
            // value.
            m_state[0] = m_state[kStateSize - 1];
            i = 1;
        }
        if (j >= count)
        {
            j = 0;
        }
    }
    for (int k = kStateSize - 1; k; --k)
    {
        m_state[i] =
            (m_state[i] ^ ((m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 1566083941u)) - static_cast<std::uint32_t>(i);
        ++i;
        if (i >= kStateSize)
        {
            m_state[0] = m_state[kStateSize - 1];
            i = 1;
        }
    }
    // A set top bit ensures that the state is not all zero, which would yield zeros forever.
    m_state[0] = 0x80000000u;
    Reload();
}

std::uint32_t MTRand::Next()
{
    if (m_left == 0)
    {
        Reload();
    }
    --m_left;
    std::uint32_t s = m_state[m_next++];
    s ^= s >> 11;
    s ^= (s << 7) & 0x9D2C5680u;
    s ^= (s << 15) & 0xEFC60000u;
    return s ^ (s >> 18);
}

std::uint32_t MTRand::RandomInt(const std::uint32_t& n)
{
    // The shifts fill all bits below the highest set one: n = 5 gives the mask 7, and draws of 6
    // or 7 are repeated. Taking a remainder instead would favour some values. The number of draws
    // used can vary, and n = 0 still uses one.
    std::uint32_t mask = n;
    mask |= mask >> 1;
    mask |= mask >> 2;
    mask |= mask >> 4;
    mask |= mask >> 8;
    mask |= mask >> 16;
    std::uint32_t value;
    do
    {
        value = Next() & mask;
    } while (value > n);
    return value;
}

std::int32_t MTRand::RandomIntBetween(const std::int32_t& min, const std::int32_t& max)
{
    // The unsigned difference cannot overflow: -3 and 4 give 7, and the full 32-bit span fits as
    // well.
    const std::uint32_t range = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(min) + RandomInt(range));
}

double MTRand::RandomReal(const double& min, const double& max)
{
    return min + (static_cast<double>(Next()) / 4294967295.0) * (max - min);
}

double MTRand::RandomRealUpTo(const double& n)
{
    return (static_cast<double>(Next()) / 4294967295.0) * n;
}

double MTRand::RandomRealBelow(const double& n)
{
    // Dividing by 2^32, one more than the largest draw, keeps the result below a positive n.
    return n * static_cast<double>(Next()) * (1.0 / 4294967296.0);
}

void MTRand::Save(std::ostream& out) const
{
    for (std::uint32_t word : m_state)
    {
        out << word << '\t';
    }
    out << m_left;
}

bool MTRand::Load(std::istream& in)
{
    // Read into a local copy first, so that a failure halfway leaves the generator unchanged.
    std::uint32_t state[kStateSize];
    for (std::uint32_t& word : state)
    {
        if (!(in >> word))
        {
            return false;
        }
    }
    int left = 0;
    if (!(in >> left) || left < 0 || left > kStateSize)
    {
        return false;
    }
    std::copy(std::begin(state), std::end(state), std::begin(m_state));
    m_left = left;
    // The position follows from the count: 600 words left means 24 were used. With 0 left it is
    // 624, one past the end, and Next reloads before reading.
    m_next = kStateSize - left;
    return true;
}
