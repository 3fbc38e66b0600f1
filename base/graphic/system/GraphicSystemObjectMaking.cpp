// Making the graphic of a game object from its variables: the graphic-data entry, the pooled
// object of the entry's kind and its first settings.
#include "base/Application/Application.h"
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObjectImage.h"
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/graphic/objects/GraphicObjectNIF.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/GraphicSystemSyncVariables.h"
#include "base/graphic/utilities/HeadingWrap.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/scene/NiNode.h"

#include <cmath>

namespace
{
// The entry a game object's graphic comes from: CAST split at its last backslash into folder and
// name, an empty part standing for the object's own; the object's own folder and name without it.
void EntryKeyOf(GameObject& object, std::wstring& name, std::wstring& folder)
{
    name = object.GetName();
    folder = object.GetFolder();
    if (!object.HasString(CAST))
    {
        return;
    }
    const std::wstring cast = ToWide(*object.StringAt(CAST));
    const std::size_t slash = cast.rfind(L'\\');
    const std::wstring castFolder = slash == std::wstring::npos ? std::wstring() : cast.substr(0, slash);
    const std::wstring castName = slash == std::wstring::npos ? cast : cast.substr(slash + 1);
    if (!castFolder.empty())
    {
        folder = castFolder;
    }
    if (!castName.empty())
    {
        name = castName;
    }
}

// A distance the object's data gave; negative or non-finite ones count as 0 (never shown that
// far), with a console line.
float UsableDistance(const GameObject& object, float distance)
{
    if (distance >= 0.0f && std::isfinite(distance))
    {
        return distance;
    }
    if (!std::isinf(distance) || distance < 0.0f)
    {
        LogConsoleFormat(LOGSOURCE(), L"distance of (#/#) is unusable: 0 taken", object.GetFolder(), object.GetName());
        return 0.0f;
    }
    return distance;
}

} // namespace

using namespace graphicsync;

GraphicObjectPtr GraphicSystemImpl::TakeFromPool(GraphicDataKind kind, const std::wstring& folder,
                                                 const std::wstring& name)
{
    if (IsGraphicDataImageKind(kind))
    {
        return imagePool.Create(folder, name);
    }
    switch (kind)
    {
    case kGraphicDataScene:
        return nifPool.Create(folder, name);
    case kGraphicDataActor:
        return kfmPool.Create(folder, name);
    default:
        return nullptr;
    }
}

GraphicObjectPtr GraphicSystemImpl::MakeGraphicObject(const GameObjectPtr& object)
{
    if (!object || object->GetId() == 0)
    {
        return nullptr;
    }
    WaitForFrame();
    GameObject& source = *object;
    std::wstring name;
    std::wstring folder;
    EntryKeyOf(source, name, folder);
    GraphicData* graphicData = GRAPHICDATA();
    GraphicDataEntry* entry = graphicData->FindEntry(name, folder);
    if (!entry && allObjects && !source.TestBool(CAMERA))
    {
        name = L"dummy";
        folder = L"special";
        entry = graphicData->FindEntry(name, folder);
    }
    if (!entry)
    {
        return nullptr;
    }
    GraphicObjectPtr graphic = TakeFromPool(entry->kind, folder, name);
    if (!graphic)
    {
        return nullptr;
    }
    graphic->entryKind = entry->kind;
    graphic->objectId = static_cast<std::int32_t>(object->GetId());
    const GraphicConfig* config = GRAPHICCONFIG();
    SetBit(graphic->objectFlags, GraphicObject::kObjectNormalMapping,
           config->IsEnabled(GraphicFeatureBit::NormalMapping));
    SetBit(graphic->objectFlags, GraphicObject::kObjectFur, config->IsEnabled(GraphicFeatureBit::Fur));

    ApplyCreationFlags(*graphic, source);
    ApplyCreationPlacement(*graphic, source);
    ApplyCreationIndications(*graphic, source);

    std::wstring normalMap;
    if (source.HasString(NORMALMAP))
    {
        normalMap = ToWide(*source.StringAt(NORMALMAP));
        if (!config->IsEnabled(GraphicFeatureBit::NormalMapping) && !m_normalMapNoticeWritten)
        {
            m_normalMapNoticeWritten = true;
            LogConsoleFormat(LOGSOURCE(),
                             L"Value \"normalmap\" set in \"#\\#.ini\" although normal mapping is disabled.",
                             source.GetFolder(), source.GetName());
        }
    }
    SetBit(graphic->graphicFlags, GraphicObject::kGraphicNoLodMesh, source.TestBool(HASNOLODMESH));
    if (!graphic->Load(normalMap))
    {
        LogDebugFormat(LOGSOURCE(), L"init graphic (#/#) failed", folder, name);
    }
    if (graphic->root)
    {
        LIGHTSYSTEM()->AttachToNode(graphic->root);
        if (source.TestBool(PARTICLE))
        {
            SetEmittersActive(graphic->root, source.TestBool(STARTED));
        }
    }
    // In step with its object from the start: placed, textured and with its per-kind values
    // before it is first drawn. A child comes to its parent with the frame's own synchronisation,
    // which still follows.
    graphic->updateFlags |= GraphicObject::kUpdateTransform;
    SyncGraphic(nullptr, GameTime(), graphic, &source, CAMERASYSTEM()->GetMasterCamera(), true, true);
    return graphic;
}

void GraphicSystemImpl::ApplyCreationFlags(GraphicObject& graphic, GameObject& source)
{
    std::uint32_t& flags = graphic.graphicFlags;
    SetBit(flags, GraphicObject::kGraphicShadowCaster, source.TestBool(SHADOW));
    SetBit(flags, GraphicObject::kGraphicCopy, source.TestBool(COPY));
    SetBit(flags, GraphicObject::kGraphicPrepacked, source.TestBool(PREPACK));
    SetBit(flags, GraphicObject::kGraphicPlay, source.TestBool(PLAY));
    SetBit(graphic.objectFlags, GraphicObject::kObjectLoopAnimations, source.TestBool(LOOP));
    if (!source.TestBool(DOOR))
    {
        // Jamb and fence are only ever set here.
        if (source.TestBool(JAMB))
        {
            flags |= GraphicObject::kGraphicJamb;
        }
        if ((source.TestBool(FENCE) || source.TestBool(JAMBLESSRAIL)) && !source.TestBool(FENCEPART))
        {
            flags |= GraphicObject::kGraphicFence;
            // A fence part is one piece of any length: its scene is stretched between the back
            // and front ends the game gives it, which the load must prepare for.
            graphic.objectFlags |= GraphicObject::kObjectSlopeDeformation;
        }
    }
    SetBit(flags, GraphicObject::kGraphicFlightPath, source.TestBool(FLIGHTPATH));
}

void GraphicSystemImpl::ApplyCreationPlacement(GraphicObject& graphic, GameObject& source)
{
    if (source.HasVec3(TRANSLATION))
    {
        graphic.translation = *source.Vec3At(TRANSLATION);
    }
    if (source.HasVec3(ROTATION))
    {
        NiPoint3 angles = *source.Vec3At(ROTATION);
        bool finite = true;
        angles.z = WrapHeading(angles.z, finite);
        if (!finite)
        {
            LogConsoleFormat(LOGSOURCE(), L"heading of (#/#) is not a number: 0 taken", source.GetFolder(),
                             source.GetName());
        }
        graphic.angles = angles;
    }
    if (source.HasVec3(DIMENSION))
    {
        graphic.halfExtents = *source.Vec3At(DIMENSION);
    }
    Store(graphic, graphic.ownDistance, source.showDistance, GraphicObject::kUpdateLodRanges);
    ApplyDistances(graphic, UsableDistance(source, source.hideDistance), UsableDistance(source, source.farDistance),
                   UsableDistance(source, source.nearDistance), UsableDistance(source, source.shadowCullDistance));
    if (source.HasUShort(NUMLAYER))
    {
        graphic.layerCount = *source.UShortAt(NUMLAYER);
    }
    else if (source.HasShort(NUMLAYER))
    {
        graphic.layerCount = static_cast<std::uint16_t>(*source.ShortAt(NUMLAYER));
    }
    if (source.HasFloat(SCALE))
    {
        const float own = *source.FloatAt(SCALE);
        if (own == 0.0f || !std::isfinite(own))
        {
            // A graphic of no size (or none at all) would make every transform below it singular.
            LogConsoleFormat(LOGSOURCE(), L"scale of (#/#) is unusable: 1 taken", source.GetFolder(), source.GetName());
        }
        const float scale = (own == 0.0f || !std::isfinite(own) ? 1.0f : own) * scaleFactor;
        if (scale != graphic.scale)
        {
            graphic.scale = scale;
            graphic.updateFlags |= GraphicObject::kUpdateTransform;
        }
    }
}

void GraphicSystemImpl::ApplyCreationIndications(GraphicObject& graphic, GameObject& source)
{
    // Only the developer's property editor, once it exists, keeps indications off the screen; no
    // start word does.
    if (!indications)
    {
        return;
    }
    Application* application = GetApplication();
    const std::uint32_t id = source.GetId();
    const std::wstring objective = ReadText(source, INDICATIONMISSIONOBJECTIVE);
    if (!objective.empty())
    {
        graphic.missionIndicationId = indications->AddObjectIndication(id, objective, false);
    }
    const std::wstring nameText = ReadText(source, INDICATIONNAMEVISUALISATION);
    if (!nameText.empty() && application && (application->GetAppModeFlags() & kAppModeClient) != 0)
    {
        graphic.nameIndicationId = indications->AddObjectIndication(id, nameText, true);
    }
}
