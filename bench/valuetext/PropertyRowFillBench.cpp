// One fill of the property editor's rows from an object of 250 variables spread over every map
// that has rows (lists of three elements); the automatic refresh repeats it every 25 ticks.
#include "base/GameObject/GameObject.h"
#include "base/gui/properties/PropertyRowFill.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Times the filling of a property row table from one object whose variables cycle through 35
// types. MakeObject() builds the object before the loop, and BenchRows is the owner through which
// FillPropertyRows() reaches the table. The same owner is used throughout, so after the first
// iteration each fill starts with the table the previous one left.
class BenchRows : public gui::PropertyRowOwner
{
public:
    gui::PropertyRowTable& PropertyRows() override { return rows; }
    // There is no editor window and so no selected row; null tells the fill that no row is
    // current.
    gui::PropertyRow* CurrentPropertyRow() override { return nullptr; }
    gui::PropertyRowTable rows;
};

// Adds count variables, the type chosen by the index modulo 35. For 250 = 7 * 35 + 5 the first
// five types get eight variables and the others seven. A new type needs its own case and a larger
// modulus, or it is never reached.
GameObjectPtr MakeObject(int count)
{
    GameObjectPtr object(new GameObject(L"bench", L"objects"));
    for (int i = 0; i < count; ++i)
    {
        // The number makes each name unique, so no variable meets one of the same name but another
        // type.
        const std::string name = "benchvariable" + std::to_string(i);
        // Points into the string above and is valid only within this pass of the loop.
        const char* n = name.c_str();
        const float f = 0.1f * static_cast<float>(i);
        switch (i % 35)
        {
        case 0:
            object->AddLong(n, i);
            break;
        case 1:
            object->AddShort(n, static_cast<std::int16_t>(i));
            break;
        case 2:
            // Values above 127 wrap in eight bits: variable 142 is stored as -114. Any value will
            // do here, as only the filling of the row counts.
            object->AddChar(n, static_cast<std::int8_t>(i));
            break;
        case 3:
            object->AddULong(n, static_cast<std::uint32_t>(i));
            break;
        case 4:
            object->AddUShort(n, static_cast<std::uint16_t>(i));
            break;
        case 5:
            object->AddUChar(n, static_cast<std::uint8_t>(i));
            break;
        case 6:
            object->AddFloat(n, f);
            break;
        case 7:
            object->AddDouble(n, f);
            break;
        case 8:
            object->AddString(n, "some text");
            break;
        case 9:
            object->AddWString(n, L"some text");
            break;
        case 10:
            object->AddBool(n, true);
            break;
        case 11:
            // The LL suffix makes the product 64 bits wide; even the first one, for i = 11, is far
            // beyond 32 bits.
            object->AddInt64(n, 1234567890123LL * i);
            break;
        case 12:
            object->AddVec3(n, Vec3f{f, -f, 2 * f});
            break;
        case 13:
            object->AddInt(n, -i);
            break;
        case 14:
            object->AddAnimCode(n, i);
            break;
        case 15:
            object->AddNeedCode(n, i);
            break;
        case 16:
            object->AddColor3(n, Color3f{f, 0.5f, 1});
            break;
        case 17:
            object->AddColor4(n, Color4f{f, 0.5f, 1, 0.25f});
            break;
        case 18:
            object->AddPosition(n, PathPosition{i, -i, i});
            break;
        case 19:
            object->AddLongList(n, {1, 2, 3});
            break;
        case 20:
            object->AddShortList(n, {1, 2, 3});
            break;
        case 21:
            object->AddCharList(n, {1, 2, 3});
            break;
        case 22:
            object->AddULongList(n, {1, 2, 3});
            break;
        case 23:
            object->AddUShortList(n, {1, 2, 3});
            break;
        case 24:
            object->AddUCharList(n, {1, 2, 3});
            break;
        case 25:
            object->AddFloatList(n, {f, 0.5f, 1.25f});
            break;
        case 26:
            object->AddDoubleList(n, {f, 0.5, 1.25});
            break;
        case 27:
            object->AddStringList(n, {"a", "bb", "ccc"});
            break;
        case 28:
            object->AddWStringList(n, {L"a", L"bb", L"ccc"});
            break;
        case 29:
            object->AddBoolList(n, {true, false, true});
            break;
        case 30:
            object->AddInt64List(n, {1, 2, 3});
            break;
        case 31:
            object->AddIntList(n, {1, 2, 3});
            break;
        case 32:
            object->AddAnimCodeList(n, {1, 2, 3});
            break;
        case 33:
            object->AddNeedCodeList(n, {1, 2, 3});
            break;
        // Reached only for remainder 34, since the cases above cover 0 to 33.
        default:
            object->AddPositionList(n, {{1, 2, 3}, {4, 5, 6}, {7, 8, -1}});
            break;
        }
    }
    return object;
}

void BM_FillPropertyRows(benchmark::State& state)
{
    // Built once outside the loop, so creating the variables is not part of the measured time.
    GameObjectPtr object = MakeObject(static_cast<int>(state.range(0)));
    BenchRows rows;
    for (auto _ : state)
    {
        gui::FillPropertyRows(rows, object);
        // Reading the size keeps the result in use, and the compiler cannot drop the fill.
        benchmark::DoNotOptimize(rows.rows.size());
    }
}
BENCHMARK(BM_FillPropertyRows)->Arg(250)->Unit(benchmark::kMicrosecond);
} // namespace
