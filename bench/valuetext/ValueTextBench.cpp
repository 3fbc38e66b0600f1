// The typed value conversions, one reader and one writer per value type: the GUI layout loader,
// the objectives and the property editor call them for every number they show or read.
#include "base/GameObject/ValueText.h"

#include <benchmark/benchmark.h>

namespace
{
using VM = VariableMap;

// Times the conversion of one sample value per variable type in both directions. Sample picks the
// value at compile time, BM_FromWString first turns it into text and then times reading it back,
// and BM_ToWString times the writing. The macro at the end registers both for each listed type, so
// a type missing there is not measured.
template <VariableMap M> VariableValue<M> Sample()
{
    if constexpr (M == VM::Float)
    {
        return 1234.5678f;
    }
    else if constexpr (M == VM::Double)
    {
        return 0.1;
    }
    else if constexpr (M == VM::String)
    {
        return "a typical label";
    }
    else if constexpr (M == VM::WString)
    {
        return L"a typical label";
    }
    else if constexpr (M == VM::Bool)
    {
        return true;
    }
    else if constexpr (M == VM::Vec3)
    {
        return Vec3f{1.5f, -2.25f, 1000.125f};
    }
    else if constexpr (M == VM::Color3)
    {
        return Color3f{0.1f, 0.5f, 1.0f};
    }
    else if constexpr (M == VM::Color4)
    {
        return Color4f{0.1f, 0.5f, 1.0f, 0.75f};
    }
    else if constexpr (M == VM::Position)
    {
        return PathPosition{1234, -56, 789};
    }
    else if constexpr (M == VM::Int64)
    {
        // Needs more than 32 bits, so the 64-bit path is really taken.
        return -123456789012LL;
    }
    else
    {
        // Shared by the remaining integer and code types. The cast wraps for an unsigned type: in
        // 16 bits -100 becomes 65436.
        return static_cast<VariableValue<M>>(-100);
    }
}

template <VariableMap M> void BM_FromWString(benchmark::State& state)
{
    // Written once outside the loop, so only the reader is timed, and on exactly the form the
    // writer produces.
    const std::wstring text = ToWString<M>(Sample<M>());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FromWString<M>(text));
    }
}

template <VariableMap M> void BM_ToWString(benchmark::State& state)
{
    const VariableValue<M> value = Sample<M>();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ToWString<M>(value));
    }
}

// The word serves as enumerator and, stringized, as name: Long gives "FromWString/Long" and
// "ToWString/Long".
#define MENAGERIE_VALUE_TEXT_BENCH(word)                                                                               \
    BENCHMARK(BM_FromWString<VM::word>)->Name("FromWString/" #word);                                                   \
    BENCHMARK(BM_ToWString<VM::word>)->Name("ToWString/" #word);
MENAGERIE_VALUE_TEXT_BENCH(Long)
MENAGERIE_VALUE_TEXT_BENCH(Short)
MENAGERIE_VALUE_TEXT_BENCH(Char)
MENAGERIE_VALUE_TEXT_BENCH(ULong)
MENAGERIE_VALUE_TEXT_BENCH(UShort)
MENAGERIE_VALUE_TEXT_BENCH(UChar)
MENAGERIE_VALUE_TEXT_BENCH(Float)
MENAGERIE_VALUE_TEXT_BENCH(Double)
MENAGERIE_VALUE_TEXT_BENCH(String)
MENAGERIE_VALUE_TEXT_BENCH(WString)
MENAGERIE_VALUE_TEXT_BENCH(Bool)
MENAGERIE_VALUE_TEXT_BENCH(Int64)
MENAGERIE_VALUE_TEXT_BENCH(Vec3)
MENAGERIE_VALUE_TEXT_BENCH(Int)
MENAGERIE_VALUE_TEXT_BENCH(AnimCode)
MENAGERIE_VALUE_TEXT_BENCH(NeedCode)
MENAGERIE_VALUE_TEXT_BENCH(Color3)
MENAGERIE_VALUE_TEXT_BENCH(Color4)
MENAGERIE_VALUE_TEXT_BENCH(Position)
#undef MENAGERIE_VALUE_TEXT_BENCH
} // namespace
