// Steps 21 to 33 of the variable schema: what animals, visitors, staff, plants, devices, fruit,
// ground, buildings, vehicles and trailers carry at run time.
#include "game/objects/AppGameObjectNeeds.h"
#include "game/objects/AppGameObjectSchema.h"

#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"

namespace appschema
{
namespace
{
// Shared by animals, visitors, plants and animal devices. A type without temperature limits gets
// neither variable, so code that reads them has to allow for their absence.
void RegisterTemperature(Registrar& r)
{
    if (r.HasTemperatureLimits())
    {
        r.Float(SATTEMPERATURE, 1.0f);
        r.Bool(LOWTEMPERATURE);
    }
}

// Shared by visitors and vehicles. It tests nothing itself, so the callers decide who gets these
// variables, and no start values are passed for them.
void RegisterMounting(Registrar& r)
{
    r.Float(MOUNTEDVELOCITY);
    r.Vec3(MOUNTEDVELOCITYTRANSLATION);
    r.Float(MOUNTEDACCELERATION);
    r.Float(MAXMOUNTEDVELOCITY);
    r.Float(MAXMOUNTEDACCELERATION);
}

// Reached through the ANIMAL flag alone: an object flagged just ENVIRONMENTANIMAL still gets its
// needs from RegisterNeedSteps, but nothing from here. The overall SATISFACTION of an animal is
// also added there, starting at 0.5, which is why it is absent below.
void RegisterAnimal(Registrar& r)
{
    const bool male = r.Flag(MALE);
    const bool environment = r.Flag(ENVIRONMENTANIMAL);
    r.String(MORPHSTATE, "default");
    r.Float(MORPHSCALE, 1.0f);
    r.Float(MORPHTIMESCALE, 1.0f);
    r.Int64(LIFECOUNT);
    // 1 stands for male and 0 for everything else; RegisterVisitor uses the same coding.
    r.Short(SEX, male ? 1 : 0);
    // Animals start this count at -1, while fruit and blossoms in step 26 pass no start value, so
    // the two registrations are not interchangeable.
    r.Int64(GESTATIONCOUNT, -1);
    r.Bool(STERILE);
    r.ObjectList(LISTHERD, LISTHERDVALUE, LISTHERDPOS);
    r.ObjectList(LISTFENCE, LISTFENCEVALUE, LISTFENCEPOS);
    r.Float(SATHERDSIZE, 1.0f);
    r.Bool(LOWHERDSIZE);
    r.Float(HEAT);
    // Environment animals carry neither SATPLANTS nor, further down, SATCLEANNESS.
    if (!environment)
    {
        r.Float(SATPLANTS, 1.0f);
    }
    // The free-space pair exists just for types that set a minimum to measure against.
    if (r.HasFloat(MINFREESPACE))
    {
        r.ULong(NUMCONNECTEDFREECELLS);
        r.Float(SATFREESPACE, 1.0f);
    }
    if (!environment)
    {
        r.Float(SATCLEANNESS, 1.0f);
    }
    // Animals that navigate in water have no ground or hilliness variables at all, rather than
    // satisfied ones.
    if (!r.Flag(WATERNAVIGATOR))
    {
        r.Float(SATGROUND, 1.0f);
        r.Bool(SOFTGROUND);
        r.Float(SATHILLYNESS, 1.0f);
        r.Bool(LOWHILLYNESS);
    }
    RegisterTemperature(r);
    r.Float(TRAINLEVEL);
    // A sale price the type already gives is left alone; the variable is added just where it is
    // missing.
    if (!r.HasLong(SALEPRICE))
    {
        r.Long(SALEPRICE);
    }
    if (!male)
    {
        r.Bool(MUTATEDFERTILIZATION);
    }
}

// Each satisfaction here depends on the type setting the matching minimum, so a visitor type that
// sets none of them gets nothing from this function.
void RegisterVisitorDiversity(Registrar& r)
{
    if (r.HasFloat(MINDECORATION))
    {
        r.Float(SATDECORATION, 1.0f);
    }
    if (r.HasFloat(MINPLANTS))
    {
        r.Float(SATPLANTS, 1.0f);
    }
    if (r.HasFloat(MINCLEANNESS))
    {
        r.Float(SATCLEANNESS, 1.0f);
    }
    if (r.HasFloat(MINDIVERSITY))
    {
        r.Float(SATDIVERSITYCOMFORT, 1.0f);
        const std::pair<NeedCode, KeyId> needs[] = {{kNeedDrink, SATDIVERSITYDRINK},
                                                    {kNeedEat, SATDIVERSITYEAT},
                                                    {kNeedSweetie, SATDIVERSITYSWEETIE},
                                                    {kNeedShopping, SATDIVERSITYSHOPPING}};
        // Both conditions must hold. A type with MINDIVERSITY and the eat and drink needs gets
        // SATDIVERSITYEAT and SATDIVERSITYDRINK but not the sweetie or shopping one; without
        // MINDIVERSITY it gets none of the four.
        for (const auto& [need, key] : needs)
        {
            if (r.HasNeed(need))
            {
                r.Float(key, 1.0f);
            }
        }
    }
    // Ride diversity stands outside the MINDIVERSITY block and hangs on MINNUMUSEDRIDES alone.
    if (r.HasULong(MINNUMUSEDRIDES))
    {
        r.StringList(USEDRIDELIST);
        r.Float(SATDIVERSITYRIDE, 1.0f);
    }
}

// Complements RegisterNeedSteps, which adds the visitor's need list, the satisfaction of each need
// and the overall SATISFACTION. The ride, feed-soilage and watch actor lists are added here
// because the actor table of that step has no rows for these needs.
void RegisterVisitor(Registrar& r)
{
    r.String(MORPHSTATE, "default");
    r.Short(SEX, r.Flag(MALE) ? 1 : 0);
    r.CellList(LISTWAYSIDE, LISTWAYSIDEVALUE, LISTWAYSIDEPOS, 8);
    if (r.HasNeed(kNeedRide))
    {
        r.ObjectList(LISTRIDEACTOR, LISTRIDEACTORVALUE, LISTRIDEACTORPOS);
    }
    if (r.HasNeed(kNeedFeedSoilage))
    {
        r.ObjectList(LISTFEEDSOILAGEACTOR, LISTFEEDSOILAGEACTORVALUE, LISTFEEDSOILAGEACTORPOS);
    }
    if (r.HasNeed(kNeedWatch))
    {
        r.ObjectList(LISTWATCHACTOR, LISTWATCHACTORVALUE, LISTWATCHACTORPOS);
    }
    r.StringList(WATCHEDSPECIESLIST);
    r.Float(ANIMALWORLD, 1.0f);
    r.Float(SATANIMALDIVERSITY, 1.0f);
    RegisterVisitorDiversity(r);
    r.Long(MONEY);
    r.Long(MONEYEXPENSED);
    r.Bool(MONEYRUNOUT);
    r.Int64(VISITTIME);
    r.Float(PREFERREDDIRECTION, -1.0f);
    r.Int(LASTWAYCELL, -1);
    r.Float(LASTWAYCELLDIRECTION, -1.0f);
    r.IntList(LASTWAYCELLLIST);
    RegisterTemperature(r);
    RegisterMounting(r);
    if (r.HasLong(MAXDURATIONVISIT))
    {
        // The duration starts at the type's maximum, so a maximum of 600 gives 600. The HasLong
        // test above is what makes the dereference valid.
        r.Long(DURATIONVISIT, *r.object.LongAt(MAXDURATIONVISIT));
    }
    r.FloatList(LISTSATISFACTION);
    // Rioters get the same fence list that RegisterAnimal gives to animals; other visitors go
    // without it.
    if (r.Flag(RIOTER))
    {
        r.ObjectList(LISTFENCE, LISTFENCEVALUE, LISTFENCEPOS);
    }
}

void RegisterStaff(Registrar& r)
{
    r.ObjectList(LISTWORKACTOR, LISTWORKACTORVALUE, LISTWORKACTORPOS);
    r.CellList(LISTWORKCELL, LISTWORKCELLVALUE, LISTWORKCELLPOS, 0);
    r.Float(SATCLEANNESS, 1.0f);
}

void RegisterWaterDepth(Registrar& r)
{
    r.Float(SATWATERDEPTH, 1.0f);
    r.Bool(LOWWATERDEPTH);
}

// The PLANT flag does not open RegisterNeedSteps, so SATISFACTION and DISEASE, which that step
// adds for animals, visitors and staff, are added here instead.
void RegisterPlant(Registrar& r)
{
    r.Int64(LIFECOUNT);
    r.Float(MORPHSCALE, 1.0f);
    r.String(MORPHSTATE, "default");
    r.Float(SATISFACTION, 0.5f);
    r.Float(SATGROUND, 1.0f);
    r.Bool(SOFTGROUND);
    RegisterTemperature(r);
    RegisterWaterDepth(r);
    r.Float(SATIRRIGATION, 1.0f);
    r.Float(DEHYDRATION);
    r.String(DISEASE);
    if (r.HasNeed(kNeedDung))
    {
        // RegisterNeeds would normally add a need's satisfaction, but a plant does not get there
        // by its flag. The key is looked up by name here.
        r.Float(KEYREGISTRY()->GetKeyId("satdung"));
    }
}

void RegisterAnimalDevice(Registrar& r)
{
    r.Float(MORPHSCALE, 1.0f);
    r.String(MORPHSTATE, "default");
    RegisterTemperature(r);
    RegisterWaterDepth(r);
}

void RegisterVehicle(Registrar& r)
{
    r.Long(MOVESTATE);
    r.Long(NEXTMOVESTATE);
    r.Float(COVEREDDISTANCE);
    r.Float(ARCLENGTH);
    r.Vec3(ROTATECENTER);
    r.ULong(HOMEID);
    RegisterMounting(r);
}
} // namespace

// The tests are independent, not an else chain, so an object with several flags passes through
// every step that matches. Some steps ask for a kind flag, others for a parameter of the type, and
// the latter apply to objects of whatever kind.
void RegisterKindSteps(Registrar& r)
{
    GameObject& object = r.object;
    if (r.Flag(ANIMAL)) // 21
    {
        RegisterAnimal(r);
    }
    if (r.Flag(VISITOR)) // 22
    {
        RegisterVisitor(r);
    }
    if (r.Flag(STAFF)) // 23
    {
        RegisterStaff(r);
    }
    if (r.Flag(PLANT)) // 24
    {
        RegisterPlant(r);
    }
    if (r.Flag(ANIMALDEVICE)) // 25
    {
        RegisterAnimalDevice(r);
    }
    // One step for both flags, so an object that is fruit and blossom at once is registered a
    // single time.
    if (r.Flag(FRUIT) || r.Flag(BLOSSOM)) // 26
    {
        r.Float(DEHYDRATION);
        r.Int64(GESTATIONCOUNT);
        r.Bool(SYNCWITHPARENT);
    }
    if (r.Flag(GROUND)) // 27
    {
        r.Float(IRRIGATION);
        r.Long(LOCKCOUNT);
    }
    if (r.Flag(BUILDING) || r.Flag(BRIDGE) || r.Flag(CATWALK)) // 28
    {
        r.Float(ENTRANCEHEIGHT);
    }
    // Having a maximum is what makes an object count its interactors; no kind flag is asked for.
    if (r.HasLong(MAXINTERACTORCOUNT)) // 29
    {
        r.Long(INTERACTORCOUNT);
        r.Long(INTERACTORCOUNTTHISMONTH);
        r.Long(INTERACTORCOUNTTOTAL);
    }
    if (r.HasStringList(MOUNTNODENAMELIST)) // 30
    {
        // Passes the number of mount node names, 3 for a type that lists three, to go with the
        // count list. The test above guarantees that the name list exists.
        r.LongList(MOUNTNODECOUNTLIST, object.StringListAt(MOUNTNODENAMELIST)->size());
    }
    if (r.HasLong(BASESALARY)) // 31
    {
        // The salary starts as a copy of the base salary, which remains as a separate variable.
        r.Long(SALARY, *object.LongAt(BASESALARY));
    }
    if (r.Flag(VEHICLE)) // 32
    {
        RegisterVehicle(r);
    }
    if (r.Flag(TRAILER)) // 33
    {
        r.ULong(TRACTORID);
    }
}
} // namespace appschema
