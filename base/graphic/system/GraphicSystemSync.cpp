// Keeping a graphic in step with its game object: the object's variables copied into the graphic
// once per frame, each value raising its change bit only when it really changed, so the graphic
// rebuilds only what changed.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/graphic/objects/GraphicObjectNIF.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/GraphicSystemSyncVariables.h"
#include "base/graphic/utilities/HeadingWrap.h"
#include "base/terrain/GroundGrid.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiAVObject.h"

#include <algorithm>
#include <cmath>

using namespace graphicsync;

namespace
{
// These bits are collected in the graphic's updateFlags, so each must stay distinct from the
// others.
constexpr std::uint32_t kChangeTransform = GraphicObject::kUpdateTransform;
constexpr std::uint32_t kChangeDimension = 0x2;
constexpr std::uint32_t kChangeFront = 0x4;
constexpr std::uint32_t kChangeBack = 0x8;
constexpr std::uint32_t kChangeTime = GraphicObject::kUpdateTime;
constexpr std::uint32_t kChangeDistances = GraphicObject::kUpdateLodRanges;
// The decay picks the texture row of the object's state.
constexpr std::uint32_t kChangeDecay = GraphicObject::kUpdateTilt;

// The object's ROTATION with its heading wrapped as at creation; false (the graphic keeps its
// angles) when a component is no number.
bool UsableAngles(const NiPoint3& rotation, NiPoint3& out)
{
    // One bad component rejects all three angles, so the graphic never gets a mix of new and old
    // ones.
    if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z))
    {
        return false;
    }
    bool finite = true;
    // Only the heading is wrapped; x and y pass unchanged. The result is written even when false
    // is returned, so callers must test the return value before using it.
    out = NiPoint3(rotation.x, rotation.y, WrapHeading(rotation.z, finite));
    return finite;
}

// The decomposition yields the angles in the order z, y, x; they are put back into x, y, z as the
// graphic's angles expect.
NiPoint3 AnglesOf(const Matrix3x3& rotation)
{
    float aboutZ = 0.0f;
    float aboutY = 0.0f;
    float aboutX = 0.0f;
    rotation.DecomposeToAngles(aboutZ, aboutY, aboutX);
    return NiPoint3(aboutX, aboutY, aboutZ);
}

// A distance of the object's data; negative and NaN ones count as 0 (never shown that far).
// Logged when it first reaches the graphic, not every frame.
float UsableDistance(const GameObject& object, float distance, float current)
{
    // Written as >= so that NaN, which fails every comparison, takes the path to 0 as well.
    if (distance >= 0.0f)
    {
        return distance;
    }
    // The current value is the graphic's stored distance. With -5 from the object and 40 stored,
    // the line is logged and 0 taken; on the next sync 0 is stored and nothing is logged.
    if (current != 0.0f)
    {
        LogConsoleFormat(LOGSOURCE(), L"distance of (#/#) is unusable: 0 taken", object.GetFolder(), object.GetName());
    }
    return 0.0f;
}

// The snow value of the object's cell: the first cell for a negative index, none for an index
// past the terrain's cells (a damaged level or save).
bool CellHasSnow(std::int32_t cell)
{
    if (!SingletonExists<TerrainImpl>())
    {
        return false;
    }
    const Grid<SurfaceData>& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
    const std::int32_t index = std::max(cell, 0);
    // Contains must be tested first, as it keeps an index past the grid from being read.
    return surfaces.Contains(index) && surfaces[index].snow != 0.0f;
}
} // namespace

// The values are copied first and SyncTime comes after them, because it calls the graphic's
// Update: change bits raised by the earlier steps are then handled in the same sync. The temporary
// copy comes last, when the graphic is up to date. A null graphic or object ends the call after
// the wait.
void GraphicSystemImpl::SyncGraphic(GraphicObject* parent, float t, GraphicObject* graphic, GameObject* object,
                                    NiCamera* camera, bool force, bool keepUnmarked)
{
    WaitForFrame();
    if (!graphic || !object)
    {
        return;
    }
    GraphicSyncValues& sync = graphic->sync;
    // A forced sync ignores the mark and runs in full even if the graphic was already synced this
    // frame.
    if (!force && (sync.flags & GraphicSyncValues::kUpdatedThisFrame) != 0)
    {
        // Placed this frame already: only the level of detail may follow the camera.
        graphic->Update(-1.0f, camera, true);
        SyncTemporaryCopy(*graphic, *object);
        return;
    }
    // With keepUnmarked the mark is not set, so a later ordinary sync in the same frame is not cut
    // short by this one.
    if (!keepUnmarked)
    {
        sync.flags |= GraphicSyncValues::kUpdatedThisFrame;
    }
    UpdateLimbs(*graphic, *object);
    SyncPlacement(parent, *graphic, *object);
    SyncKindValues(*graphic, *object);
    SyncDistances(*graphic, *object);
    SyncAppearance(*graphic, *object);
    SyncTime(t, *graphic, *object, camera);
    SyncTemporaryCopy(*graphic, *object);
}

// Three cases: a parent with a named node places the graphic at that node, a parent without one
// lends its own translation and angles, and without a parent the object's variables decide. In the
// two parent cases the result is also written back to the object's TRANSLATION and ROTATION where
// it has them, so object and graphic agree.
void GraphicSystemImpl::SyncPlacement(GraphicObject* parent, GraphicObject& graphic, GameObject& object)
{
    GraphicObject* parentGraphic = parent;
    if (parentGraphic && object.HasString(PARENTNODENAME))
    {
        // A non-empty variation name replaces PARENTNODENAME; an empty or absent one falls back to
        // it.
        const std::string& variation =
            object.HasString(PARENTNODENAMEVARIATION) ? *object.StringAt(PARENTNODENAMEVARIATION) : std::string();
        const std::string& nodeName = variation.empty() ? *object.StringAt(PARENTNODENAME) : variation;
        NiAVObject* node = parentGraphic->root ? parentGraphic->root->FindObjectByName(nodeName.c_str()) : nullptr;
        // An unknown node name falls back to the parent's root, so the graphic still follows its
        // parent.
        if (!node)
        {
            node = parentGraphic->root;
        }
        // If the parent has no root either, the graphic keeps its place: the return below is taken
        // all the same, and the object's own variables are not used.
        if (node)
        {
            // World values are needed here, as the node may sit deep in the parent's scene with
            // transforms above it.
            const NiPoint3 position = node->GetWorldTranslate();
            const NiPoint3 angles = AnglesOf(node->GetWorldRotate());
            if (object.HasVec3(TRANSLATION))
            {
                *object.Vec3At(TRANSLATION) = position;
            }
            if (object.HasVec3(ROTATION))
            {
                *object.Vec3At(ROTATION) = angles;
            }
            Store(graphic, graphic.translation, position, kChangeTransform);
            Store(graphic, graphic.angles, angles, kChangeTransform);
            UpdateBoundingCenter(object);
        }
        return;
    }
    if (parentGraphic)
    {
        NiPoint3 position = parentGraphic->translation;
        // Sinks the graphic below its parent: a parent at z 100 and a DEEPNESS of 30 place it at z
        // 70. The parent's own translation is not touched, since position is a copy.
        float deepness = 0.0f;
        if (ReadFloat(object, DEEPNESS, deepness))
        {
            position.z -= deepness;
        }
        if (object.HasVec3(ROTATION))
        {
            *object.Vec3At(ROTATION) = parentGraphic->angles;
        }
        if (object.HasVec3(TRANSLATION))
        {
            *object.Vec3At(TRANSLATION) = position;
        }
        Store(graphic, graphic.angles, parentGraphic->angles, kChangeTransform);
        Store(graphic, graphic.translation, position, kChangeTransform);
        UpdateBoundingCenter(object);
        return;
    }
    NiPoint3 angles;
    // Unusable angles leave the graphic's last good ones in place, while the translation below is
    // still taken.
    if (object.HasVec3(ROTATION) && UsableAngles(*object.Vec3At(ROTATION), angles))
    {
        Store(graphic, graphic.angles, angles, kChangeTransform);
    }
    if (object.HasVec3(TRANSLATION))
    {
        Store(graphic, graphic.translation, *object.Vec3At(TRANSLATION), kChangeTransform);
    }
}

void GraphicSystemImpl::SyncKindValues(GraphicObject& graphic, GameObject& object)
{
    if (graphic.entryKind == kGraphicDataScene)
    {
        // Only graphics with one of these flags have a front and a back end to be placed apart
        // from the graphic itself.
        constexpr std::uint32_t linked =
            GraphicObject::kGraphicFence | GraphicObject::kGraphicFlightPath | GraphicObject::kGraphicJamb;
        auto* scene = dynamic_cast<GraphicObjectNIF*>(&graphic);
        if (scene && (graphic.graphicFlags & linked) != 0)
        {
            if (object.HasVec3(FRONTTRANSLATION))
            {
                scene->SetFrontTranslation(*object.Vec3At(FRONTTRANSLATION));
            }
            if (object.HasVec3(BACKTRANSLATION))
            {
                scene->SetBackTranslation(*object.Vec3At(BACKTRANSLATION));
            }
            float angle = 0.0f;
            // slopeAngles: front yaw, back yaw, front pitch, back pitch.
            if (ReadFloat(object, FRONTROTATION, angle))
            {
                // Yaw and pitch of one end share a change bit, so a change of either marks that
                // end while the other end's bit stays as it is.
                Store(graphic, scene->slopeAngles[0], angle, kChangeFront);
            }
            if (ReadFloat(object, BACKROTATION, angle))
            {
                Store(graphic, scene->slopeAngles[1], angle, kChangeBack);
            }
            if (ReadFloat(object, FRONTYROTATION, angle))
            {
                Store(graphic, scene->slopeAngles[2], angle, kChangeFront);
            }
            if (ReadFloat(object, BACKYROTATION, angle))
            {
                Store(graphic, scene->slopeAngles[3], angle, kChangeBack);
            }
        }
        // Read for every graphic of the scene kind, not just for those with linked ends.
        std::int32_t layers = 0;
        if (ReadInt(object, NUMLAYER, layers))
        {
            graphic.layerCount = static_cast<std::uint16_t>(layers);
        }
    }
    if (object.HasVec3(PIVOTROTATION))
    {
        // The pivot raises the transform bit, as it has no bit of its own.
        Store(graphic, graphic.sync.pivotAngles, *object.Vec3At(PIVOTROTATION), kChangeTransform);
    }
    if (object.HasVec3(DIMENSION))
    {
        Store(graphic, graphic.halfExtents, *object.Vec3At(DIMENSION), kChangeDimension);
    }
    float value = 0.0f;
    if (ReadFloat(object, SCALE, value))
    {
        // A graphic of no size would make every transform below it singular (as at creation).
        const float own = value == 0.0f || !std::isfinite(value) ? 1.0f : value;
        // The system-wide factor is applied after the replacement: with a scaleFactor of 2, a
        // SCALE of 0 becomes 1 * 2 = 2. Since the product is compared, a new scaleFactor also
        // reaches the graphic on its next sync.
        Store(graphic, graphic.scale, own * scaleFactor, kChangeTransform);
    }
    if (ReadFloat(object, TIMESCALE, value))
    {
        Store(graphic, graphic.timeScale, value, kChangeTime);
    }
    SetBit(graphic.sync.flags, GraphicSyncValues::kOutdoor, !object.TestBool(INDOOR));
    SetBit(graphic.sync.flags, GraphicSyncValues::kWayTile,
           object.TestBool(WAYTILEOBJECT) || object.TestBool(CURBSTONE));
    // Only the base (0) and fur (2) slots are chosen by the object's variables.
    UpdateTextureSlot(0, graphic, object, false);
    UpdateTextureSlot(2, graphic, object, false);
    if (graphic.entryKind == kGraphicDataActor)
    {
        if (auto* actor = dynamic_cast<GraphicObjectKFM*>(&graphic))
        {
            SyncActorValues(*actor, object);
        }
    }
}

void GraphicSystemImpl::SyncActorValues(GraphicObjectKFM& actor, GameObject& object)
{
    std::int32_t animation = 0;
    if (ReadInt(object, ANIMATION, animation))
    {
        // SETANIMDIRECT has to be read here, before the loop below clears it.
        actor.RequestSequence(animation, object.TestBool(SETANIMDIRECT));
    }
    if (object.TestBool(FORCEANIMUPDATE))
    {
        // Raised without any changed value, so that the time step runs even if the time stands
        // still.
        actor.updateFlags |= kChangeTime;
    }
    // One-shot requests: consumed here.
    for (const KeyId request : {SETANIMDIRECT, FORCEANIMUPDATE})
    {
        // The flag is cleared whether or not an ANIMATION came with it, so a stale request cannot
        // affect a later animation. BoolAt is dereferenced only once TestBool has found the
        // variable set.
        if (object.TestBool(request))
        {
            *object.BoolAt(request) = false;
        }
    }
    // The types come in one of two list forms, with the animation codes preferred if both exist.
    // Weights without types change nothing.
    if (object.HasFloatList(LAYERANIMWEIGHTLIST))
    {
        if (object.HasAnimCodeList(LAYERANIMTYPELIST))
        {
            actor.SetExtraSequences(*object.AnimCodeListAt(LAYERANIMTYPELIST),
                                    *object.FloatListAt(LAYERANIMWEIGHTLIST));
        }
        else if (object.HasLongList(LAYERANIMTYPELIST))
        {
            actor.SetExtraSequences(*object.LongListAt(LAYERANIMTYPELIST), *object.FloatListAt(LAYERANIMWEIGHTLIST));
        }
    }
    // The factors are also set while the actor has them pending, even if the object no longer
    // reports a change. Both lists must be there; until then BONESCALECHANGED stays set, so the
    // change is picked up by a later sync.
    if ((object.TestBool(BONESCALECHANGED) || actor.targetFactorsPending) && object.HasStringList(BONENAMELIST) &&
        object.HasFloatList(BONESCALELIST))
    {
        actor.SetTargetFactors(*object.StringListAt(BONENAMELIST), *object.FloatListAt(BONESCALELIST));
        // Tested again because a pending actor can get here without the object having this
        // variable at all.
        if (object.HasBool(BONESCALECHANGED))
        {
            *object.BoolAt(BONESCALECHANGED) = false;
        }
    }
    std::int32_t maxLod = 0;
    // A missing or negative limit counts as 0, which leaves bending to bone level 0 or below.
    if (!ReadInt(object, MAXBENDINGLOD, maxLod) || maxLod < 0)
    {
        maxLod = 0;
    }
    // With a limit of 1, an actor at bone level 1 still bends, one at level 2 does not.
    const bool withinLod = maxLod >= actor.GetBoneLevel();
    // Pairs the object's variables with the actor's fields. The angles and the bone list are
    // references, so the loop below writes straight into the actor.
    struct Bend
    {
        KeyId rotation;
        KeyId active;
        KeyId bones;
        NiPoint3& angles;
        std::vector<std::string>& boneList;
    };
    const Bend bends[] = {{BENDSPINEROTATION, BENDSPINEACTIVE, BENDSPINE, actor.bendAnglesA, actor.bendBonesA},
                          {BENDHEADROTATION, BENDHEADACTIVE, BENDHEAD, actor.bendAnglesB, actor.bendBonesB}};
    for (const Bend& bend : bends)
    {
        // Without a rotation variable the bend is left as it stands, bone list included.
        if (!object.HasVec3(bend.rotation))
        {
            continue;
        }
        if (object.TestBool(bend.active) && withinLod)
        {
            Store(actor, bend.angles, *object.Vec3At(bend.rotation), kChangeTransform);
            // A shared empty list stands in when the object names no bones; storing it then
            // empties the actor's list.
            static const std::vector<std::string> none;
            const std::vector<std::string>& bones =
                object.HasStringList(bend.bones) ? *object.StringListAt(bend.bones) : none;
            Store(actor, bend.boneList, bones, kChangeTransform);
        }
        else if (!bend.boneList.empty())
        {
            // Inactive or beyond the limit: the bones are dropped and the transform bit is raised
            // once. On the next sync the list is already empty, so the bit is not raised again.
            bend.boneList.clear();
            actor.updateFlags |= kChangeTransform;
        }
    }
}

void GraphicSystemImpl::ApplyDistances(GraphicObject& graphic, float hide, float far, float near, float shadow)
{
    // View distance: beyond it the graphic is not drawn; detail and fur distances never reach
    // beyond the one before them.
    const float view = hide * distanceScale4;
    // Scaled first and limited afterwards: with all factors 1, hide 100, far 80 and near 90 give
    // view 100, detail 80 and fur 80, because near may not pass detail.
    const float detail = std::min(far * distanceScale3, view);
    const float fur = std::min(near * distanceScale2, detail);
    Store(graphic, graphic.farDistance, view, kChangeDistances);
    Store(graphic, graphic.lodNearDistance, detail, kChangeDistances);
    Store(graphic, graphic.furMaxDistance, fur, kChangeDistances);
    // Shares the view distance's factor but is not limited by the view, so a shadow may reach
    // further than its graphic.
    Store(graphic, graphic.shadowDistance, shadow * distanceScale4, kChangeDistances);
}

void GraphicSystemImpl::SyncDistances(GraphicObject& graphic, GameObject& object)
{
    // Stored as the object has it, without the check and the factors used for the distances below.
    Store(graphic, graphic.sync.rangeValue, object.showDistance, kChangeDistances);
    // The graphic's stored values are already scaled; they serve only to tell whether 0 was
    // reached before, not as a measure.
    ApplyDistances(graphic, UsableDistance(object, object.hideDistance, graphic.farDistance),
                   UsableDistance(object, object.farDistance, graphic.lodNearDistance),
                   UsableDistance(object, object.nearDistance, graphic.furMaxDistance),
                   UsableDistance(object, object.shadowCullDistance, graphic.shadowDistance));
}

// Changes that affect the render key are gathered in keyChanged, so the key is built at most once
// per sync however many values changed. The kActor bit is set first because the snow part further
// down depends on it.
void GraphicSystemImpl::SyncAppearance(GraphicObject& graphic, GameObject& object)
{
    GraphicSyncValues& sync = graphic.sync;
    SetBit(sync.flags, GraphicSyncValues::kActor, object.TestBool(ACTOR));
    ReadFloat(object, TEXTUREWEIGHT, sync.textureWeight);
    ReadFloat(object, GLOSSINESS, sync.glossiness);
    bool keyChanged = false;
    float value = 0.0f;
    if (ShaderVariantTable::IsSecondColourShader(static_cast<EShader>(graphic.shader)) &&
        ReadFloat(object, DEHYDRATION, value))
    {
        // The |= evaluates Store each time; a short-circuiting || would leave later values
        // uncopied once one had changed.
        keyChanged |= Store(sync.dehydration, value);
    }
    // Store runs only if DECAY was read, so an old content of value can never end up as the state
    // level.
    if (ReadFloat(object, DECAY, value) && Store(graphic.stateLevel, value))
    {
        graphic.updateFlags |= kChangeDecay;
        keyChanged = true;
    }
    // Actors skip this block, so their snow factors stay as set elsewhere.
    if ((sync.flags & GraphicSyncValues::kActor) == 0)
    {
        float snow = 0.0f;
        float constant = 0.0f;
        // NOSNOW stores zeros for both factors, which also removes snow the graphic had before.
        if (!object.TestBool(NOSNOW))
        {
            std::int32_t cell = 0;
            // The cell decides only about the current snow; SNOWCONST is read even for an object
            // without a cell.
            if (ReadInt(object, CELL, cell) && CellHasSnow(cell))
            {
                snow = CurrentSnow();
            }
            ReadFloat(object, SNOWCONST, constant);
        }
        keyChanged |= Store(graphic.snowFactors[0], snow);
        keyChanged |= Store(graphic.snowFactors[1], constant);
    }
    if (keyChanged)
    {
        GraphicObject::BuildRenderKey(&graphic, kRenderKeySnow);
    }
    NiColorA colour;
    if (ShaderVariantTable::IsFurShader(static_cast<EShader>(graphic.shader)))
    {
        ReadFloat(object, FURLENGTH, graphic.furShellDistance);
        ReadFloat(object, FURBRIGHTNESS, graphic.furBrightness);
        ReadFloat(object, FURMINDISTANCE, graphic.furMinDistance);
        // Falls back to the object's own near distance, taken without the factors applied in
        // ApplyDistances.
        if (!ReadFloat(object, FURMAXDISTANCE, sync.furFarDistance))
        {
            sync.furFarDistance = object.nearDistance;
        }
        if (ReadColour(object, COLORFUR, colour))
        {
            graphic.SetColour(4, colour);
        }
    }
    // Colour slots 1 to 3 belong to layers and are skipped without a layer list. Slot 0 below
    // needs no list, and slot 4 is the fur's.
    if (object.HasULongList(LAYERIDLIST))
    {
        const KeyId sets[] = {COLORFORTEXSET1, COLORFORTEXSET2, COLORFORTEXSET3};
        for (std::int32_t set = 1; set <= 3; ++set)
        {
            // The array counts from 0 and the slots from 1: slot 3 takes sets[2], COLORFORTEXSET3.
            if (ReadColour(object, sets[set - 1], colour))
            {
                graphic.SetColour(set, colour);
            }
        }
    }
    if (ReadColour(object, COLORFORTEXSET0, colour))
    {
        graphic.SetColour(0, colour);
    }
    ReadFloat(object, VERTEXANIMATIONSCALE, sync.vertexAnimationScale);
    if (object.HasULong(PARENTID))
    {
        graphic.parentObjectId = *object.ULongAt(PARENTID);
    }
    if (object.HasString(SOURCENODENAME))
    {
        // The bit tells whether sourceNodeName applies; the name itself is not cleared when the
        // variable goes away.
        sync.flags |= GraphicSyncValues::kHasSourceNode;
        // Compared first so that an unchanged name is not copied again on every sync.
        if (sync.sourceNodeName != *object.StringAt(SOURCENODENAME))
        {
            sync.sourceNodeName = *object.StringAt(SOURCENODENAME);
        }
    }
    else
    {
        sync.flags &= ~GraphicSyncValues::kHasSourceNode;
        // The child ids are followed only while there is no source node; with one, the last list
        // is kept unchanged.
        if (object.HasULongList(CHILDIDLIST) && sync.childIds != *object.ULongListAt(CHILDIDLIST))
        {
            sync.childIds = *object.ULongListAt(CHILDIDLIST);
        }
    }
}

void GraphicSystemImpl::SyncTime(float t, GraphicObject& graphic, GameObject& object, NiCamera* camera)
{
    // Starts as the system's time, which TIME replaces if the object has it. LATENCY then delays
    // it, but not below zero time: TIME 5 and LATENCY 2 show 3, while a LATENCY of 7 leaves 5.
    float shown = t;
    if (ReadFloat(object, TIME, shown))
    {
        float latency = 0.0f;
        if (ReadFloat(object, LATENCY, latency) && latency <= shown)
        {
            shown -= latency;
        }
    }
    if (debugDraw)
    {
        SyncCollisionVisual(graphic, object);
    }
    // A playing graphic cannot show a negative time and takes the system's: TIME -1 at t 12.5
    // shows 12.5.
    if ((graphic.graphicFlags & GraphicObject::kGraphicPlay) != 0 && shown < 0.0f)
    {
        shown = t;
    }
    // The graphic runs on the object's time, whereas the visuals after it get t. They must follow
    // this call, as it is what moves the graphic.
    graphic.Update(shown, camera, false);
    // The visuals beside the scene stand on the graphic.
    graphic.UpdateVisualTransforms(t);
}

void GraphicSystemImpl::SyncCollisionVisual(GraphicObject& graphic, GameObject& object)
{
    // The pointer serves as identity only: the visual is switched when another record appears, and
    // hidden when it becomes null.
    const void* record = CollisionRecordOf(object);
    if (record == graphic.sync.collisionRecord)
    {
        return;
    }
    graphic.sync.collisionRecord = record;
    graphic.SetCollisionVisible(record != nullptr);
    graphic.collisionShape = record;
}

void GraphicSystemImpl::SyncTemporaryCopy(GraphicObject& graphic, GameObject& object)
{
    // Only the normal pass starts or ends a copy. In other passes, or without the variable, the
    // present state is kept.
    if (!object.HasBool(TEMPORARYCOPY) || (pass & RenderPass::Normal) == 0)
    {
        return;
    }
    const bool wanted = *object.BoolAt(TEMPORARYCOPY);
    // Has to be read before SetBit overwrites it, since the old and new states together tell
    // whether a copy begins or ends. If they are equal nothing happens, so Begin and End are
    // called once per switch.
    const bool active = (graphic.sync.flags & GraphicSyncValues::kTemporaryCopy) != 0;
    SetBit(graphic.sync.flags, GraphicSyncValues::kTemporaryCopy, wanted);
    if (wanted && !active)
    {
        BeginTemporaryCopy(object, graphic);
    }
    else if (!wanted && active)
    {
        EndTemporaryCopy(object, graphic);
    }
}
