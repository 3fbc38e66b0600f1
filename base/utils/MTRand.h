#pragma once
// The program's one pseudo-random generator: the 32-bit Mersenne Twister MT19937 with its
// standard single-value and array seeding, as a process-wide singleton. Every draw of the game
// comes from the same instance, so the order of draws decides every result. Main thread only.
#include <cstdint>
#include <iosfwd>

class MTRand
{
public:
    static constexpr int kStateSize = 624;

    // Seeds from "/dev/urandom", or from the time and processor clock when that is unreadable.
    MTRand();
    virtual ~MTRand();

    std::uint32_t Next();
    // Uniform in [0, n], both ends included.
    std::uint32_t RandomInt(const std::uint32_t& n);
    // min + RandomInt(max - min), modulo 2^32; callers pass min <= max.
    std::int32_t RandomIntBetween(const std::int32_t& min, const std::int32_t& max);
    // In [min, max] and [0, n], both ends included.
    double RandomReal(const double& min, const double& max);
    double RandomRealUpTo(const double& n);
    // In [0, n).
    double RandomRealBelow(const double& n);

    void Seed(std::uint32_t seed);
    void SeedArray(const std::uint32_t* words, std::uint32_t count);
    // The 624 state words, each followed by a tab, then the count of words left.
    void Save(std::ostream& out) const;
    // Reads what Save wrote; a short or damaged text leaves the generator as it was (false).
    bool Load(std::istream& in);
    void Reload();

private:
    void Initialise(std::uint32_t seed);
    void SeedFromTime();

    std::uint32_t m_state[kStateSize] = {};
    int m_next = 0;
    int m_left = 0;
};

MTRand* MTRAND();
