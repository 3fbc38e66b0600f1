// The key ids of the per-animation variables and the interpolation modes of the blends between
// stand poses and other animations.
#include "base/GameObject/AnimCodeTables.h"
#include "base/GameObject/CodeRanges.h"
#include "base/GameObject/KeyRegistry.h"

namespace
{
// A key name is built as prefix, animation name, suffix: for an animation named "walk", {"time",
// "2stand"} gives "timewalk2stand", while {"timestand2", ""} gives "timestand2walk".
struct KeyWord
{
    const char* prefix;
    const char* suffix;
};

// In AnimParameterKey order; the registration order of the words fixes their ids.
constexpr KeyWord kKeyWords[kAnimParameterKeyCount] = {
    {"move", ""},
    {"offset", ""},
    {"heading", ""},
    {"interactoroffset", ""},
    {"interactorheading", ""},
    {"indication", ""},
    {"indicationoffset", ""},
    {"sound", ""},
    {"time", ""},
    {"timestand2", ""},
    {"time", "2stand"},
    {"timewstand2", ""},
    {"time", "2wstand"},
    {"timefstand2", ""},
    {"time", "2fstand"},
    {"timerun2", ""},
    {"time", "2run"},
    {"distance", "2stand"},
    {"distance", "2wstand"},
};

// The blends out of and into running, which FillAnimParameterKeys registers for ground-class
// animations only.
bool IsRunBlend(std::size_t which)
{
    return which == static_cast<std::size_t>(AnimParameterKey::TimeFromRun) ||
           which == static_cast<std::size_t>(AnimParameterKey::TimeToRun);
}

std::vector<std::int32_t>& Modes(AnimCodeTables& tables, AnimTransition which)
{
    return tables.interpolation[static_cast<std::size_t>(which)];
}
} // namespace

void FillAnimParameterKeys(AnimCodeTables& tables)
{
    KeyRegistry* registry = KEYREGISTRY();
    std::string word;
    for (AnimCode code = 0; code < kAnimCodeCount; ++code)
    {
        const auto index = static_cast<std::size_t>(code);
        const std::string& name = tables.names[index];
        // Codes without a name get no keys, and their entries in tables.keys stay as they were.
        if (name.empty())
        {
            continue;
        }
        const bool ground = tables.classes[index] == kAnimClassGround;
        for (std::size_t which = 0; which < kAnimParameterKeyCount; ++which)
        {
            // Skipping before GetKeyId also keeps the unused name out of the registry, so it takes
            // no id.
            if (IsRunBlend(which) && !ground)
            {
                continue;
            }
            // One string is reused throughout: assign drops the previous name before the other
            // parts are appended.
            word.assign(kKeyWords[which].prefix).append(name).append(kKeyWords[which].suffix);
            tables.keys[which][index] = registry->GetKeyId(word);
        }
    }
}

void FillAnimTransitionInterpolation(AnimCodeTables& tables)
{
    constexpr auto size = static_cast<std::size_t>(kAnimCodeCount);
    // Sizing comes first because SetCodes drops codes beyond the end of a table; on an empty one
    // it would write nothing.
    for (std::vector<std::int32_t>& modes : tables.interpolation)
    {
        modes.assign(size, 0);
    }
    // Later calls overwrite earlier ones, so the order from this fill down to the list of zeros
    // matters: in ToStand, 359 goes 0, 3, 1, while 360 goes 0, 3, 0 and the unlisted 130 stays at
    // 3.
    Modes(tables, AnimTransition::ToStand).assign(size, 3);
    Modes(tables, AnimTransition::ToWaterStand).assign(size, 3);

    SetCodes(Modes(tables, AnimTransition::FromStand),
             {111, 112, 114, 116, 121, 123, 124, 127, 128, 131, 132, 134, 270, {290, 293}, {358, 368}}, 1);
    SetCodes(Modes(tables, AnimTransition::FromWaterStand), {131, 132, 134, 270}, 1);
    SetCodes(Modes(tables, AnimTransition::FromFlyingStand), {149, 150, 152}, 1);
    SetCodes(Modes(tables, AnimTransition::FromRun), {114}, 1);
    SetCodes(Modes(tables, AnimTransition::ToStand),
             {111, 112, 114, 116, 121, {123, 128}, 131, 132, 134, 270, {290, 293}, 358, 359, 361, 362, {366, 368}}, 1);
    SetCodes(Modes(tables, AnimTransition::ToStand), {360, {363, 365}}, 0);
    SetCodes(Modes(tables, AnimTransition::ToWaterStand), {131, 132, 134, 270}, 1);
    SetCodes(Modes(tables, AnimTransition::ToRun), {114}, 1);
}
