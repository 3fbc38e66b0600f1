// The variable schema's driver, its registrar and the steps every object meets first: placement,
// links, bones, texture choice and the actor's movement state.
#include "game/objects/AppGameObjectSchema.h"

#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <bit>

namespace appschema
{
// Gives a game object its starting variables. RegisterVariables wraps the object in one Registrar,
// passes it through the step groups in number order and returns the registrar's ok. An add writes
// to the object's typed maps at once but merely marks its key; EnterKeys hands the marked keys to
// the object when the steps are done. Steps also read what the type's data or an earlier step left
// on the object, so their order matters: the texture index of step 13, for one, needs the list and
// variable of step 11.
Registrar::Registrar(GameObject& target) : object(target) {}

void Registrar::EnterKeys()
{
    const auto enter = [this](std::size_t word, std::uint64_t bits)
    {
        // Clearing the lowest set bit on each pass visits the keys in ascending order and skips
        // the gaps. Word 2 with bits 1 and 3 set gives key 2 * 64 + 1 = 129, then 131.
        for (; bits; bits &= bits - 1)
        {
            object.MarkVariableChanged(
                static_cast<KeyId>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
        }
    };
    for (std::size_t word = 0; word < kInlineWords; ++word)
    {
        enter(word, m_marks[word]);
    }
    // The overflow words continue where the inline ones end, so they have to come second to keep
    // the order ascending. With 128 inline words, m_moreMarks[0] stands for keys 8192 to 8255.
    for (std::size_t word = 0; word < m_moreMarks.size(); ++word)
    {
        enter(kInlineWords + word, m_moreMarks[word]);
    }
}

void Registrar::ReportExisting(KeyId key)
{
    // Cleared whether or not debug logging is on, and registration goes on with the next add. The
    // key was marked before the add was tried, so EnterKeys still reports it as changed.
    ok = false;
    ErrorImpl* log = ERROR();
    if (log->debugEnabled)
    {
        LogDebugFormat(LOGSOURCE(), L"variable # already exists at game object #!", KEYREGISTRY()->GetKeyName(key),
                       object.GetName());
    }
}

bool Registrar::HasTemperatureLimits() const
{
    return object.HasFloat(MINTEMPERATURE) || object.HasFloat(MAXTEMPERATURE);
}

bool Registrar::HasNeed(NeedCode code) const
{
    // Key 0 names another variable.
    const KeyId key = NeedParameterKey(code);
    return key != 0 && object.HasFloat(key);
}

namespace
{
void RegisterPlacement(Registrar& r)
{
    r.Bool(ACTIVE);
    r.Position(POSITION);
    r.Vec3(TRANSLATION);
    r.Vec3(ROTATION);
    // An add without a value starts at 0, so the variables that need another start, such as 1 here
    // or -1 for CELL and TIME, have to pass it.
    r.Float(SCALE, 1.0f);
    r.Float(TIMESCALE, 1.0f);
    r.Vec3(OFFSET);
    r.Vec3(HEADING);
    r.Vec3(DIMENSION);
    r.Float(FINEPOSX);
    r.Float(FINEPOSY);
    r.Int(CELL, -1);
    r.Anim(ANIMATION, 110);
    r.Float(ANIMWEIGHT, 1.0f);
    r.Float(TIME, -1.0f);
    r.Bool(STARTED);
    r.Bool(GROUNDFIXED);
    r.String(CAST);
    r.ULong(PARENTID);
    r.ULong(USERID);
    r.Bool(INVISIBLE);
    r.WString(OBJECTMARKER);
    r.Bool(QUESTHIGHLIGHT);
    r.Int64(GLOBALUSEROBJECTID);
    r.WString(INDICATIONLAYERGEOMVISUALISATION);
    r.WString(INDICATIONOBJECTVISUALISATION);
    r.Bool(INDICATIONOBJECTCHANGE);
    r.Vec3(INDICATIONOBJECTOFFSET);
    r.Float(INDICATIONOVERLAYAMOUNT);
}

void RegisterCamera(Registrar& r)
{
    r.Bool(ROTATEMODE);
    r.Vec3(ROTATECENTER);
    r.Long(ROTATEPOSX);
    r.Float(ROTATESTART);
    r.Float(PITCH);
    r.Long(LASTMOUSEX);
    r.Float(MINHEIGHT);
    r.Float(MAXHEIGHT);
    r.Float(LIFTHEIGHT, 100.0f);
    r.Float(TWISTANGLE);
    r.Bool(LOCKZOOM);
    r.Bool(LOCKTAKEOFF);
    r.Bool(LOCKTOUCHDOWN, true);
    r.Bool(LOCKMOVE);
    r.Bool(LOCKDIRECTION);
    r.Bool(CHASEMODE);
    r.Bool(LOOKATMODE);
    r.Bool(DIRECTMODE);
    r.Float(ZOOM, 2.0f);
    r.Float(ZOOMEGOVIEW, 2.0f);
    r.Float(ZOOMGODVIEW, 2.0f);
    // Without DEFAULTMARGIN the object gets no MARGIN at all, not one of 0, so code that reads
    // MARGIN has to test for it. The default is passed by value, so inserting into the same float
    // map can't disturb it.
    if (r.HasFloat(DEFAULTMARGIN))
    {
        r.Float(MARGIN, *r.object.FloatAt(DEFAULTMARGIN));
    }
}

void RegisterRailVehicle(Registrar& r)
{
    r.Vec3(FRONTTRANSLATION);
    r.Vec3(BACKTRANSLATION);
    r.ULong(FRONTINTERACTOR);
    r.ULong(BACKINTERACTOR);
    r.Bool(FRONTINTERACTORFRONTORIENTED, true);
    r.Bool(BACKINTERACTORFRONTORIENTED, true);
    r.ULong(RAILVEHICLEID);
    r.ULong(INTERACTORID);
}

// Step 11: the default texture joins TEXTURELIST, and a texture list gets its index.
void RegisterTextureChoice(Registrar& r)
{
    GameObject& object = r.object;
    if (object.HasString(DEFAULTTEXTURE))
    {
        const std::string texture = *object.StringAt(DEFAULTTEXTURE);
        // Tested first because adding a key the object already holds would clear ok. A type that
        // brings its own list has the texture appended to it instead.
        if (!object.HasStringList(TEXTURELIST))
        {
            if (std::vector<std::string>* list = r.StringList(TEXTURELIST))
            {
                list->push_back(texture);
            }
        }
        else
        {
            std::vector<std::string>& list = *object.StringListAt(TEXTURELIST);
            // Keeps the default texture from being listed twice: with a list of a and b, default c
            // gives a, b, c, while default a changes nothing.
            if (std::find(list.begin(), list.end(), texture) == list.end())
            {
                list.push_back(texture);
            }
        }
    }
    // Asked again because the branch above may just have made the list. The index stays at -1 for
    // a list without a default texture.
    if (object.HasStringList(TEXTURELIST))
    {
        r.Long(TEXTUREINDEX, -1);
    }
}

// Step 13's first half: the position of the default texture in the list, as the graphic system
// sets it for a new object.
void SetTextureIndexFromDefault(GameObject& object)
{
    // Needs step 11 to have run. The index is written through its pointer, not added a second
    // time, since that would be refused as existing. With the list a, b, c and default c, it goes
    // from -1 to 2.
    if (!object.HasString(DEFAULTTEXTURE) || !object.HasStringList(TEXTURELIST) || !object.HasLong(TEXTUREINDEX))
    {
        return;
    }
    const std::vector<std::string>& list = *object.StringListAt(TEXTURELIST);
    const auto found = std::find(list.begin(), list.end(), *object.StringAt(DEFAULTTEXTURE));
    if (found != list.end())
    {
        *object.LongAt(TEXTUREINDEX) = static_cast<std::int32_t>(found - list.begin());
    }
}

// Shared by step 17's two branches: actors get these through RegisterActor, other vehicles
// directly.
void RegisterMoveVectors(Registrar& r)
{
    r.Vec3(LASTMOVETRANSLATION);
    r.Vec3(LASTMOVEROTATION);
    r.Vec3(MOVETRANSLATION);
    r.Vec3(MOVEROTATION);
    r.Vec3(TARGETMOVEROTATION);
    r.Vec3(TARGETMOVETRANSLATION);
    r.Short(MOVEINTERPOLATION);
}

void RegisterAnimationState(Registrar& r)
{
    r.Float(MOVETIME);
    r.Float(BLENDTIME);
    r.Anim(TARGETANIM);
    r.Float(ANIMTIME);
}

// Reads a type's optional default through a key looked up by name. A single Find answers both
// whether the variable exists and what it holds, so a stored 0 is returned as 0 and not replaced
// by the fallback.
float FloatByNameOr(const GameObject& object, const char* name, float fallback)
{
    const KeyId key = KEYREGISTRY()->GetKeyId(name);
    const auto* variable = object.Maps().FloatMap.Find(key);
    return variable ? variable->value : fallback;
}

void RegisterActor(Registrar& r)
{
    RegisterAnimationState(r);
    r.Anim(ONACTIONANIM);
    r.Bool(SETANIMDIRECT);
    r.Bool(FORCEANIMUPDATE);
    r.Position(TARGETPOS);
    r.Vec3(TARGETROTATION);
    r.Vec3(TARGETTRANSLATION);
    r.Float(TARGETDIR, -1.0f);
    r.String(INTERACTORNODENAME);
    r.Float(CURVERADIUS);
    r.ULong(INTERACTORID);
    r.Position(INTERACTORPOS);
    r.Float(INTERACTORDIR);
    r.Long(INTERACTORDIFF, -1);
    r.Color4(COLORFUR);
    // Both fur values start from the type's own defaults where it has them, otherwise from 0.2 and
    // 0.
    r.Float(FURLENGTH, FloatByNameOr(r.object, "defaultfurlength", 0.2f));
    r.Float(FURBRIGHTNESS, FloatByNameOr(r.object, "defaultfurbrightness", 0.0f));
    RegisterMoveVectors(r);
    r.Vec3(BASETRANSLATION);
    r.Vec3(BASEROTATION);
    r.Vec3(PIVOTROTATION);
    r.Bool(INDOOR);
    r.Bool(COLLIDING);
    r.Int(OBJECTSCANCENTER, -1);
    r.Int(COLLIDERSCANCENTER, -1);
    r.Anim(WALKANIM, 114);
    r.Bool(FLYMODE);
    r.Bool(KEYREGISTRY()->GetKeyId("avoidmode"));
    r.UShort(SMOOTHMODE);
    r.Bool(SLIDEMODE);
    r.Bool(WAYMODE);
    r.Bool(WATERMODE);
    r.Bool(GRAVITYMODE);
    r.Bool(DIVEMODE);
    r.ULong(LOOKATID);
    r.String(LOOKATNODE);
    r.ULongList(COLLIDERLIST);
    r.Long(AISTATE, 1);
    r.Bool(AISTATECHANGE);
    r.Long(AISTATETARGET);
    r.ULong(WAYID);
    r.UShort(WAYCURRENTWAYPOINT, 65535);
    r.UShort(WAYLASTWAYPOINT, 65535);
    r.ULong(LASTWAYPOINTACTIONID);
    r.Long(LASTWAYPOINTACTIONKEY);
    r.UShort(LASTWAYPOINTACTIONKEYRESET);
    r.WString(APPLASTLOCATION);
    r.String(APPLASTSTATE);
    r.WString(APPLOCATION);
    r.Bool(APPLOCATIONCHANGE);
    r.String(APPSTATE);
    r.Float(NAVIGATIONDELAY);
}

void RegisterActorScan(Registrar& r)
{
    // The numbers reserve room, they don't fill the lists: both start empty and may grow past them
    // at the cost of a reallocation.
    r.ULongList(NEWINTERACTORLIST, 128);
    r.IntList(NEWCELLLIST, 121);
    r.ObjectList(LISTDOOR, LISTDOORVALUE, LISTDOORPOS);
    r.ObjectList(LISTROOFING, LISTROOFINGVALUE, LISTROOFINGPOS);
    r.Float(CLIMBHEIGHT);
}
} // namespace

// Each condition looks at the object as it is when its step is reached, so moving a step can
// change what a later one sees. Steps 8 and 9, and 11 and 13, are such pairs. The order of the
// adds doesn't affect the order of the changed keys, which EnterKeys sorts out by key id.
void RegisterCommonSteps(Registrar& r)
{
    GameObject& object = r.object;
    RegisterPlacement(r); // 1
    if (r.Flag(CAMERA))   // 2
    {
        RegisterCamera(r);
    }
    if (r.HasFloat(DECAYSPEED)) // 3
    {
        // One of the three flags is enough to start DECAY at 1; other objects with a DECAYSPEED
        // start at 0.
        const bool full = r.Flag(WASTECONTAINER) || r.Flag(FEEDER) || r.Flag(FOODPRODUCTION);
        r.Float(DECAY, full ? 1.0f : 0.0f);
    }
    if (r.Flag(FENCE) || r.Flag(JAMBLESSRAIL) || r.Flag(DOOR)) // 4
    {
        r.Vec3(FRONTTRANSLATION);
        r.Vec3(BACKTRANSLATION);
    }
    // Reorders the type's own part list in place and drops parts it can't use, so later readers of
    // FENCEPARTLIST see the sorted, filtered list.
    if (r.HasStringList(FENCEPARTLIST)) // 5
    {
        RegisterFenceParts(r);
    }
    if (r.Flag(RAILVEHICLE)) // 6
    {
        RegisterRailVehicle(r);
    }
    if (r.Flag(PILLAR)) // 7
    {
        r.Bool(CURVEPILLAR);
    }
    r.ULongList(CHILDIDLIST); // 8
    r.ULongList(LIMBIDLIST);
    r.ULongList(LINKEDOBJECTS);
    if (r.Flag(JAMBLESSRAIL)) // 9
    {
        // One direction for each linked object, so step 8 has to come first. The list that step
        // adds is empty and gives size 0; had the object brought a list of three, it would have
        // been kept and three default directions made.
        r.BoolList(LINKEDDIRECTIONS,
                   object.HasULongList(LINKEDOBJECTS) ? object.ULongListAt(LINKEDOBJECTS)->size() : 0);
    }
    r.StringList(BONENAMELIST); // 10
    r.FloatList(BONESCALELIST);
    r.Float(GLOSSINESS, 1.0f);
    r.Bool(BONESCALECHANGED);
    RegisterTextureChoice(r);            // 11
    if (r.HasStringList(FURTEXTURELIST)) // 12
    {
        r.Long(FURTEXTUREINDEX, -1);
    }
    // Has to follow step 11, which adds both the default texture to the list and the index that is
    // set here.
    SetTextureIndexFromDefault(object); // 13
    r.Color4(COLORFORTEXSET0);
    if (r.Flag(MORPHANIMATION)) // 14
    {
        r.Bool(TEMPORARYCOPY);
    }
    const bool actor = r.Flag(ACTOR);
    // HasUShort guards the read of NUMLAYER. Actors get the layer variables whatever their layer
    // count, other objects from one layer up.
    if (actor || (object.HasUShort(NUMLAYER) && *object.UShortAt(NUMLAYER) > 0)) // 15
    {
        r.ULongList(LAYERIDLIST);
        r.Color4(COLORFORTEXSET1);
        r.Color4(COLORFORTEXSET2);
        r.Color4(COLORFORTEXSET3);
    }
    if (r.Flag(ANIMATED)) // 16
    {
        RegisterAnimationState(r);
    }
    // RegisterActor already adds the move vectors. The else keeps an actor that is also a vehicle
    // from adding them twice and clearing ok.
    if (actor) // 17
    {
        RegisterActor(r);
    }
    else if (r.Flag(VEHICLE))
    {
        RegisterMoveVectors(r);
    }
    if (r.Flag(VISITOR)) // 18
    {
        r.ULongList(LAYERANIMTYPELIST);
        r.FloatList(LAYERANIMWEIGHTLIST);
        r.Bool(NEWTHISMONTH, true);
    }
    if (actor) // 19
    {
        RegisterActorScan(r);
    }
}
} // namespace appschema

bool AppGameObject::RegisterVariables(GameObject* object)
{
    // No object means nothing to register, and the caller gets the same false as for a repeated
    // key.
    if (!object)
    {
        return false;
    }
    appschema::Registrar r(*object);
    appschema::RegisterCommonSteps(r);           // 1 to 19
    appschema::RegisterNeedSteps(r);             // 20
    appschema::RegisterKindSteps(r);             // 21 to 33
    appschema::RegisterInfluenceAndNameSteps(r); // 34 to 36
    appschema::RegisterFeatureSteps(r);          // 37 to 70
    // Has to stay after the last step, since keys marked later would not reach the changed-key
    // set. It runs even when ok is false, because the adds that succeeded remain in the object.
    r.EnterKeys();
    return r.ok;
}

// Passes on a reference, so the null case of RegisterVariables can't arise here.
bool AppGameObject::RegisterVariablesHook(GameObject& object)
{
    return RegisterVariables(&object);
}
