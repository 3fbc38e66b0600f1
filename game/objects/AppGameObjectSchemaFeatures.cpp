// Steps 37 to 70 of the variable schema: rides, research, doors, inventories, skills, ways and
// waypoints, portals, avatars, the mouse key, maintenance, shops, blogs, markets and the values
// derived from the type's graphic arrays.
#include "game/objects/AppGameObjectSchema.h"

#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/KeyNames.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

namespace appschema
{
namespace
{
// Adds the variables that come with an object's features, from rides and shops to ways and
// avatars. RegisterFeatureSteps runs four groups in number order on one Registrar, and the steps
// decide by flags or by variables already on the object, whether from its type or from an earlier
// step. Lists that run parallel to a type's list take their length from it through StringListSize,
// which dereferences without a test, so its callers check HasStringList first. Where a key may
// already be present, steps test for it, since a second add would clear ok.
std::size_t StringListSize(GameObject& object, KeyId key)
{
    return object.StringListAt(key)->size();
}

void RegisterResearch(Registrar& r)
{
    r.String(RESEARCHNAME);
    r.String(RESEARCHFOLDER);
    r.Float(RESEARCHPROGRESS);
    r.Bool(RESEARCHACTIVATE);
    // Research starts stopped: the stop flag is set while RESEARCHACTIVATE is false.
    r.Bool(RESEARCHSTOP, true);
    r.Bool(RESEARCHMALE);
}

void RegisterWaypoint(Registrar& r)
{
    r.Anim(WAYPOINTTARGETANIMATION);
    r.ULong(WAYPOINTTARGETOBJECTID);
    r.WString(WAYPOINTTARGETMUSIC);
    r.Float(WAYPOINTTARGETDURATION);
    r.Long(WAYPOINTTARGETKEY);
    r.Vec3(WAYPOINTTARGETMOUSEGESTURE);
    r.ULong(WAYPARENTID);
    r.WString(INDICATIONKEYVISUALISATION);
    r.Bool(WAYPOINTPLAYERAUTONAVIGATION);
    r.Bool(WAYPOINTPLAYERAUTOACTION);
    // The circle values start at -1, the center in all three components, so a circle nobody has
    // set can be told from one set to zero.
    r.Int(WAYPOINTCIRCLEANGLE, -1);
    r.Float(WAYPOINTCIRCLERADIUS, -1.0f);
    r.Vec3(WAYPOINTCIRCLECENTER, Vec3f(-1.0f, -1.0f, -1.0f));
    r.Int(WAYPOINTCIRCLEPATHSECTIONLENGTH, -1);
    r.Float(WAYPOINTCIRCLEPATHTURNRATIO, -1.0f);
}

// The five location and state keys at the end have to match those RegisterActor adds. A new one
// added there alone would be missing from avatars that don't act; one added here outside the test
// would be a repeated add for those that do.
void RegisterAvatar(Registrar& r)
{
    r.ULongList(QUESTIDLIST);
    r.ULong(QUESTLEVEL);
    r.WStringList(UNLOCKSHOPLIST);
    r.StringList(MISSIONLIST);
    r.StringList(MAPLIST);
    r.ULongList(MISSIONDATA);
    r.ULongList(MAPDATA);
    // An acting avatar has these from the actor's group already.
    if (!r.Flag(ACTOR))
    {
        r.WString(APPLOCATION);
        r.String(APPSTATE);
        r.WString(APPLASTLOCATION);
        r.String(APPLASTSTATE);
        r.Bool(APPLOCATIONCHANGE);
    }
}

// Step 59: the key the object answers to, from its key name.
void RegisterMouseKey(Registrar& r)
{
    const KeyId nameKey = KEYREGISTRY()->GetKeyId("mousekeyname");
    const auto* name = r.object.Maps().StringMap.Find(nameKey);
    // An object without a key name gets no MOUSEKEY variable, which differs from a MOUSEKEY of 0.
    if (!name)
    {
        return;
    }
    std::wstring keyName = ToWide(name->value);
    std::int32_t code = GetKeyboardKeyCode(keyName);
    // "none" is the name of no key; every other name without a code is unknown.
    if (code == 0 && keyName != L"none")
    {
        // A wrong name is logged but doesn't fail the registration: ok is left alone and MOUSEKEY
        // is still added, with the same 0 that "none" gives.
        LogConsoleFormat(LOGSOURCE(), L"Invalid key (#) defined @ object #", name->value, r.object.GetName());
        code = 0;
    }
    r.Long(MOUSEKEY, code);
}

void RegisterVendor(Registrar& r)
{
    // Vendors without a MAXFEE get no FEE, though they still get the income variables.
    if (r.HasLong(MAXFEE))
    {
        r.Long(FEE);
    }
    r.Long(INCOME);
    r.Int64(INCOMETOTAL);
    if (r.HasStringList(PROVIDEITEMLIST))
    {
        // The four lists run parallel to PROVIDEITEMLIST, so one index means the same item in all
        // of them. Three items give three closed entries with fee, income and total at 0. The
        // length is taken once, here.
        const std::size_t count = StringListSize(r.object, PROVIDEITEMLIST);
        r.BoolList(PROVIDEITEMOPENLIST, count);
        r.LongList(PROVIDEITEMFEELIST, count);
        r.LongList(PROVIDEITEMINCOMELIST, count);
        r.Int64List(PROVIDEITEMINCOMETOTALLIST, count);
    }
}

void RegisterBlog(Registrar& r)
{
    r.StringList(BLOGTEXTLABELLIST);
    r.WStringList(BLOGTEXTSUBSTITUTIONLIST);
    r.WStringList(BLOGAUTHORLIST);
    r.FloatList(BLOGSATISFACTIONLIST);
    r.ULongList(BLOGLEVELLIST);
}

void RegisterMarket(Registrar& r)
{
    // Step 43 may already have added INVENTORYLIST for an object with an INVENTORY variable, and
    // adding it again would clear ok. The other two keys are tested in the same way.
    if (!r.HasULongList(INVENTORYLIST))
    {
        r.ULongList(INVENTORYLIST);
    }
    if (!r.HasULongList(SELLLIST))
    {
        r.ULongList(SELLLIST);
    }
    if (!r.object.HasBool(MARKETCHANGED))
    {
        r.Bool(MARKETCHANGED);
    }
}

// A name taken from the first entry of the type's array when the type names none itself.
void RegisterFirstOfArray(Registrar& r, KeyId array, KeyId single)
{
    // A name the type gives itself wins over the array, and a type without the array gets nothing
    // from here.
    if (!r.HasStringList(array) || r.HasString(single))
    {
        return;
    }
    const std::vector<std::string>& list = *r.object.StringListAt(array);
    // An array of a and b gives a. An empty array still adds the variable, as an empty string, so
    // front() is not called on an empty list.
    r.String(single, list.empty() ? std::string() : list.front());
}

void RegisterBuildingSteps(Registrar& r)
{
    const bool building = r.Flag(BUILDING);
    if (r.Flag(RIDE) && building) // 37
    {
        r.Float(MAXMOUNTEDVELOCITY);
        r.Float(MAXMOUNTEDACCELERATION);
        r.ULongList(WAITLIST);
    }
    if (r.Flag(ENTERTAINMENT) && building) // 38
    {
        r.ULongList(WAITLIST);
    }
    // The presence of GENE counts, not its value, so a building with a GENE of 0 gets the research
    // variables too.
    if (r.HasFloat(GENE) && building) // 39
    {
        RegisterResearch(r);
    }
    if (r.Flag(CELLWATER)) // 40
    {
        r.Float(WATERDEPTH);
    }
    if (r.Flag(JAMBLESSRAIL) || r.Flag(BRIDGEWAY)) // 41
    {
        r.Float(FRONTROTATION);
        r.Float(BACKROTATION);
        r.Float(FRONTYROTATION);
        r.Float(BACKYROTATION);
        r.ULong(RAILVEHICLEID);
    }
    if (r.HasStringList(OPENFOR)) // 42
    {
        r.Bool(DODOORANIMFORLINKEDOBJECT);
        r.Bool(DODOORANIMFOROBJECT);
        r.Bool(DODOOROPENANIM);
    }
    // Asks whether INVENTORY exists, not whether it is true: an object with INVENTORY set to false
    // also gets the list.
    if (r.object.HasBool(INVENTORY)) // 43
    {
        r.ULongList(INVENTORYLIST);
    }
    if (r.HasULong(MARKETINGRANGE)) // 44
    {
        r.Int64(LIFECOUNT);
    }
    if (r.HasLong(MAXVISITOR)) // 45
    {
        r.Long(NUMVISITORTARGET);
    }
    if (r.Flag(ANIMALOWNER)) // 46
    {
        r.ULongList(USERACTORLIST);
    }
    if (r.HasString(PARENTNODENAME)) // 47
    {
        r.String(PARENTNODENAMEVARIATION);
    }
    if (r.HasStringList(SKILLLIST)) // 48
    {
        // Progress and active state are held by skill position. Two skills give progress 0, 0 and
        // active false, false.
        const std::size_t count = StringListSize(r.object, SKILLLIST);
        r.FloatListSized(SKILLPROGRESSLIST, count);
        r.BoolList(SKILLACTIVELIST, count);
    }
}

void RegisterWayAndPlaceSteps(Registrar& r)
{
    if (r.Flag(WAY)) // 49
    {
        r.ULongList(WAYPOINTLIST);
        r.Bool(WAYLOOP);
        r.Int(WAYTYPE);
    }
    if (r.Flag(WAYPOINT)) // 50
    {
        RegisterWaypoint(r);
    }
    if (r.Flag(WAYGUIDE)) // 51
    {
        r.ULongList(PATHINDICATIONOBJECTLIST);
        r.ULong(PATHINDICATIONCURRENTWAYPOINT);
        r.Int64(WAYGUIDEWAITTIME);
    }
    if (r.Flag(PATHINDICATOR)) // 52
    {
        r.Bool(PATHINDICATIONDIRTYFLAG);
    }
    if (r.Flag(PORTAL)) // 53
    {
        r.String(TARGETLOCATION);
        r.String(TARGETSTATE);
    }
    if (r.Flag(MULTITARGETPORTAL)) // 54
    {
        r.StringList(TARGETSTATELIST);
        r.StringList(TARGETLOCATIONLIST);
    }
    if (r.Flag(LOCATIONENTRANCE)) // 55
    {
        r.WStringList(LOCATIONENTRANCEFOR);
    }
    if (r.Flag(OBJECTSET)) // 56
    {
        r.ULongList(OBJECTSETIDLIST);
    }
    // Kept for step 58, which asks the same question again.
    const bool avatar = r.Flag(AVATAR);
    if (avatar) // 57
    {
        RegisterAvatar(r);
    }
    // The three reasons share one test so that the list is added once, even for an avatar that is
    // also a visitor.
    if (r.HasStringList(DEFAULTATTACHMENTLIST) || avatar || r.Flag(VISITOR)) // 58
    {
        r.WStringList(DEFAULTBASEATTACHMENTLIST);
    }
    // Called without a condition because it looks for the key name itself and returns when there
    // is none.
    RegisterMouseKey(r); // 59
}

void RegisterTradeSteps(Registrar& r)
{
    if (r.HasLong(MAINTENANCE)) // 60
    {
        // Objects with maintenance start open unless the type's DEFAULTOPEN says otherwise.
        // HasBool comes first because BoolAt is dereferenced.
        r.Bool(OPEN, r.object.HasBool(DEFAULTOPEN) ? *r.object.BoolAt(DEFAULTOPEN) : true);
        r.Int64(MAINTENANCETOTAL);
        r.Long(MAINTENANCEMONTH);
    }
    if (r.Flag(VENDOR)) // 61
    {
        RegisterVendor(r);
    }
    if (r.HasStringList(UPGRADELIST)) // 62
    {
        // One entry for each upgrade, all starting as not open.
        r.BoolList(UPGRADEOPENLIST, StringListSize(r.object, UPGRADELIST));
    }
    if (r.Flag(BLOG)) // 63
    {
        RegisterBlog(r);
    }
    if (r.Flag(MARKET)) // 64
    {
        RegisterMarket(r);
    }
}

void RegisterDerivedSteps(Registrar& r)
{
    // A MORPHSTATE the type already names is kept; "default" fills in when there is a graphic
    // array without one.
    if (r.HasStringList(GRAPHICARRAY) && !r.HasString(MORPHSTATE)) // 65
    {
        r.String(MORPHSTATE, "default");
    }
    // DEFAULTMONEY decides whether MONEY is added, but its amount is not copied: MONEY starts at 0
    // here. An object that already has MONEY keeps its value.
    if (r.HasLong(DEFAULTMONEY) && !r.HasLong(MONEY)) // 66
    {
        r.Long(MONEY);
    }
    RegisterFirstOfArray(r, SOURCENODENAMEARRAY, SOURCENODENAME); // 67
    RegisterFirstOfArray(r, NORMALMAPARRAY, NORMALMAP);           // 68
    if (r.HasFloat(MINSPEED))                                     // 69
    {
        r.Float(SCALEMINSPEED, 1.0f);
        r.Float(CURRENTSPEED);
    }
    // The size is read after HasFloatList has confirmed the list. Two values give no index; three
    // or more give one that starts at 0.
    if (r.object.HasFloatList(DIFFUSECOLORVECTOR) && r.object.FloatListAt(DIFFUSECOLORVECTOR)->size() >= 3) // 70
    {
        r.Int(DIFFUSECOLORINDEX);
    }
}
} // namespace

// The groups rely on earlier ones: step 57 assumes the actor variables of step 17 are in place,
// and step 64 checks for the list of step 43.
void RegisterFeatureSteps(Registrar& r)
{
    RegisterBuildingSteps(r);    // 37 to 48
    RegisterWayAndPlaceSteps(r); // 49 to 59
    RegisterTradeSteps(r);       // 60 to 64
    RegisterDerivedSteps(r);     // 65 to 70
}
} // namespace appschema
