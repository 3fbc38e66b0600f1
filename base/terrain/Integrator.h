#pragma once
// A fixed-step clock: Advance(t) runs the owner's step for every whole step that fits before t
// and keeps the fraction of the next one. The owner may offer `void IntegrateStep()`; an owner
// without one (the terrain) only keeps the time.
#include <concepts>

template <class Owner> class Integrator
{
public:
    explicit Integrator(float step) : m_step(step), m_rate(1.0f / step) {}
    virtual ~Integrator() = default;

    void Advance(float t)
    {
        m_targetTime = t;
        while (t > m_time + m_step)
        {
            m_fraction = 0.0f;
            // Past 2^20 s or so a float time no longer moves by a step of 0.02 s: the clock
            // jumps to t instead of stepping in place for ever.
            if (m_time + m_step == m_time)
            {
                m_time = t;
                break;
            }
            m_time += m_step;
            if constexpr (requires(Owner & owner) { owner.IntegrateStep(); })
            {
                static_cast<Owner*>(this)->IntegrateStep();
            }
        }
        m_fraction = (t - m_time) * m_rate;
    }

    // Time of the last completed step; the AI time sets it directly when it is set itself.
    float GetTime() const { return m_time; }
    void SetTime(float time) { m_time = time; }
    float GetStep() const { return m_step; }
    float GetRate() const { return m_rate; }
    float GetFraction() const { return m_fraction; }
    float GetTargetTime() const { return m_targetTime; }

private:
    float m_time = 0.0f;
    float m_step;
    float m_rate;
    float m_fraction = 0.0f;
    float m_targetTime = 0.0f;
};
