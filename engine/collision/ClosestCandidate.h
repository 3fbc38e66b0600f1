#pragma once
// The closest of several measured candidates and its parameters. A later candidate replaces the
// best only when strictly closer, so ties keep the earlier one.
#include <array>
#include <cstddef>

template <std::size_t N> class ClosestCandidate
{
public:
    void Offer(float sqrDistance, const std::array<float, N>& parameters)
    {
        if (!m_bAny || sqrDistance < m_fDistance)
        {
            m_bAny = true;
            m_fDistance = sqrDistance;
            m_afParameters = parameters;
        }
    }
    float Distance() const { return m_fDistance; }
    const std::array<float, N>& Parameters() const { return m_afParameters; }

private:
    bool m_bAny = false;
    float m_fDistance = 0.0f;
    std::array<float, N> m_afParameters{};
};
