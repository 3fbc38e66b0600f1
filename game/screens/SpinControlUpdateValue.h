#pragma once
// A value the control holds itself, between a minimum and a maximum. The step is the base step
// times the factor raised to (steps since the press / period) while period and factor are at
// least 1, else the base step; a button at its limit is disabled and its direction dropped.
#include "base/gui/controls/Text.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/SpinControl.h"

#include <algorithm>
#include <cstdint>

namespace gui
{
template <class T> class SpinControlUpdateValue : public SpinControl
{
public:
    SpinControlUpdateValue(Container* parent, Text* valueText, Component* associated, T initial, T maximum, T step)
        : SpinControl(parent, valueText, associated), value(initial), maximum(maximum), baseStep(step)
    {
    }

    bool ApplyStep() override
    {
        ClearPending();
        const T old = value;
        const T step = CurrentStep();
        if (IsDecreasing())
        {
            value = std::max(value - step, minimum);
            AdvanceStepCount();
        }
        else if (IsIncreasing())
        {
            value = std::min(value + step, maximum);
            AdvanceStepCount();
        }
        if (Text* text = GetValueText())
        {
            text->SetText(ValueText(value), true);
        }
        if (visible)
        {
            SetVisible(true);
        }
        return value != old;
    }

    T CurrentStep() const
    {
        T step = baseStep;
        if (period >= 1 && factor >= 1)
        {
            const std::int32_t exponent = GetStepCount() / period;
            for (std::int32_t i = 0; i < exponent; ++i)
            {
                step *= static_cast<T>(factor);
            }
        }
        return step;
    }

    T value;
    T minimum = 0;
    T maximum;
    T baseStep;
    // Steps per acceleration stage; below 1 (the default) no acceleration.
    std::int8_t period = -1;
    std::uint32_t factor = 1;

protected:
    void RefreshButtons() override
    {
        if (value < maximum)
        {
            SetButtonEnabled(GetIncreaseButton(), true);
        }
        else
        {
            SetButtonEnabled(GetIncreaseButton(), false);
            DropDirection(kIncrease);
        }
        if (value > minimum)
        {
            SetButtonEnabled(GetDecreaseButton(), true);
        }
        else
        {
            SetButtonEnabled(GetDecreaseButton(), false);
            DropDirection(kDecrease);
        }
    }

private:
    static std::wstring ValueText(std::int64_t number) { return WStringFromInt64(number); }
    static std::wstring ValueText(double number) { return WStringFromDouble(number); }
};

class SpinControlUpdateValueLong : public SpinControlUpdateValue<std::int64_t>
{
public:
    SpinControlUpdateValueLong(Container* parent, Text* valueText, Component* associated, std::int64_t initial)
        : SpinControlUpdateValue(parent, valueText, associated, initial, 10, 1)
    {
    }
};

class SpinControlUpdateValueDouble : public SpinControlUpdateValue<double>
{
public:
    // The default step is the single-precision 0.01 widened.
    SpinControlUpdateValueDouble(Container* parent, Text* valueText, Component* associated, double initial)
        : SpinControlUpdateValue(parent, valueText, associated, initial, 1.0, static_cast<double>(0.01f))
    {
    }
};
} // namespace gui
