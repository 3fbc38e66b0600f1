#include "engine/animation/OlderAnimationConversion.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiNode.h"

#include <array>
#include <vector>

namespace OlderAnimationConversionTable
{
// Handles one older controller on its target; it may remove the controller from the chain.
using ControllerConverter = void (*)(NiTimeController* controller);

struct ConverterEntry
{
    const ClassTypeRecord* m_pkType;
    ControllerConverter m_pfnConvert;
};

// Tried in order, the first whose class the controller is of converting it. The look-at, roll
// and path controllers join as their classes land.
constexpr std::array<ConverterEntry, 0> Converters{};

void ConvertControllers(NiAVObject& object)
{
    NiTimeController* walk = object.GetControllers();
    while (walk)
    {
        // Converting may take the controller out of the chain, so its successor is read first.
        NiTimeController* next = walk->GetNext();
        for (const ConverterEntry& entry : Converters)
        {
            if (ObjectIsKindOf(entry.m_pkType, walk))
            {
                entry.m_pfnConvert(walk);
                break;
            }
        }
        walk = next;
    }
}
} // namespace OlderAnimationConversionTable

void ConvertOlderAnimation(NiStream& stream, NiObject* topObject)
{
    if (stream.GetFileVersion() >= NiStream::Version(10, 1, 0, 104) || !NiDynamicCast<NiObjectNET>(topObject))
    {
        return;
    }
    // Without recursion: the loader bounds a scene's depth, not its breadth.
    std::vector<NiAVObject*> pending;
    if (auto* object = NiDynamicCast<NiAVObject>(topObject))
    {
        pending.push_back(object);
    }
    while (!pending.empty())
    {
        NiAVObject* object = pending.back();
        pending.pop_back();
        OlderAnimationConversionTable::ConvertControllers(*object);
        if (auto* node = NiDynamicCast<NiNode>(object))
        {
            for (std::uint32_t i = node->GetArrayCount(); i > 0; --i)
            {
                if (NiAVObject* child = node->GetAt(i - 1))
                {
                    pending.push_back(child);
                }
            }
        }
    }
}
