#pragma once
// A fixed-step clock: Advance(t) runs the owner's step for every whole step that fits before t
// and keeps the fraction of the next one. The owner may offer `void IntegrateStep()`; an owner
// without one (the terrain) only keeps the time.
#include <concepts>

template <class Owner> class Integrator
{
public:
    explicit Integrator(float step) : m_Step(step), m_Rate(1.0f / step) {}
    virtual ~Integrator() = default;

    void Advance(float t)
    {
        m_TargetTime = t;
        while (t > m_Time + m_Step)
        {
            m_Fraction = 0.0f;
            // Past 2^20 s or so a float time no longer moves by a step of 0.02 s: the clock
            // jumps to t instead of stepping in place for ever.
            if (m_Time + m_Step == m_Time)
            {
                m_Time = t;
                break;
            }
            m_Time += m_Step;
            if constexpr (requires(Owner & owner) { owner.IntegrateStep(); })
            {
                static_cast<Owner*>(this)->IntegrateStep();
            }
        }
        m_Fraction = (t - m_Time) * m_Rate;
    }

    // Time of the last completed step; the AI time sets it directly when it is set itself.
    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetStep() const { return m_Step; }
    float GetRate() const { return m_Rate; }
    float GetFraction() const { return m_Fraction; }
    float GetTargetTime() const { return m_TargetTime; }

private:
    float m_Time = 0.0f;
    float m_Step;
    float m_Rate;
    float m_Fraction = 0.0f;
    float m_TargetTime = 0.0f;
};
