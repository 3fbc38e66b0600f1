// The fixed settings of the needs and the key ids of their variables.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/CodeRanges.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/NeedCodeTables.h"

#include <utility>

namespace
{
// One row of a mapping: every code in codes gets target. In the first table of
// FillNeedAnimationTables the target is a need and the codes are animations; in the second it is
// the other way round.
struct NeedMapping
{
    std::int32_t target;
    CodeList codes;
};

struct ValueCodes
{
    float value;
    CodeList codes;
};

// How one kind of key is spelt and where its id is stored. MakeKeyName puts the need's word
// between prefix and suffix, so "list" and "value" around a word w give "listwvalue".
struct KeyWord
{
    NeedKey which;
    const char* prefix;
    const char* suffix;
    // True limits the key to codes set in listFlags; the entries of other codes are left as they
    // are.
    bool listOnly;
};

// The nine tables built table by table, in registration order.
constexpr KeyWord kTableKeys[] = {
    {NeedKey::Need, "need", "", false},
    {NeedKey::Sat, "sat", "", false},
    {NeedKey::Use, "use", "", false},
    {NeedKey::Speed, "speed", "", false},
    {NeedKey::Offer, "offer", "", false},
    {NeedKey::List, "list", "", true},
    {NeedKey::ListValue, "list", "value", true},
    {NeedKey::ListPos, "list", "pos", true},
    {NeedKey::Pos, "pos", "", false},
};

// The three built per code, for codes with a word.
constexpr KeyWord kSatisfactionKeys[] = {
    {NeedKey::SoundSatisfied, "soundsatisfied", "", false},
    {NeedKey::IndicationSatisfied, "indicationsatisfied", "", false},
    {NeedKey::IndicationSatisfactionIncrease, "indicationsatisfactionincrease", "", false},
};

// The enum value is the index into tables.keys, so reordering NeedKey moves every table.
std::vector<KeyId>& Keys(NeedCodeTables& tables, NeedKey which)
{
    return tables.keys[static_cast<std::size_t>(which)];
}

// Writes the rows in order into a table that already has its full length. Codes in no row keep
// what the table held, which is why the callers fill it with 0 first.
void SetValues(std::vector<float>& table, std::initializer_list<ValueCodes> lists)
{
    for (const ValueCodes& list : lists)
    {
        SetCodes(table, list.codes, list.value);
    }
}
} // namespace

// Must run before FillNeedKeys, which reads listFlags to decide which codes get list keys. Both
// tables are reset first, so a repeated build starts from all false.
void FillNeedFlags(NeedCodeTables& tables)
{
    constexpr auto size = static_cast<std::size_t>(kNeedCodeCount);
    tables.listFlags.assign(size, false);
    SetCodes(tables.listFlags, {{1, 9}, 12, 14, {16, 68}, 400, {403, 405}}, true);
    tables.satisfactionFlags.assign(size, false);
    // Not the same set as the list flags: 33 lies within 16 to 68 above but between two ranges
    // here, so it has a list flag and no satisfaction flag.
    SetCodes(tables.satisfactionFlags, {2, {4, 6}, {8, 10}, 12, 14, {16, 32}, {35, 38}, 40, {43, 68}, 400, 405}, true);
}

// Registers the first nine kinds of key and records which need each "sat" key belongs to. The
// words and the list flags must be in place and the key tables must have their full length,
// because entries are written by index and nothing is resized here.
void FillNeedKeys(NeedCodeTables& tables)
{
    KeyRegistry* registry = KEYREGISTRY();
    // Ids of an earlier build may belong to another registry (the map outlives the tables).
    tables.satisfactionKeyNeeds.clear();
    for (const KeyWord& key : kTableKeys)
    {
        std::vector<KeyId>& table = Keys(tables, key.which);
        for (NeedCode code = 0; code < kNeedCodeCount; ++code)
        {
            const auto index = static_cast<std::size_t>(code);
            // Code 100 is in no row of the list flags, so its three list entries stay untouched
            // while its other six keys are still registered.
            if (key.listOnly && !tables.listFlags[index])
            {
                continue;
            }
            const std::string word = NeedCodes::MakeKeyName(key.prefix, code, key.suffix);
            if (word.empty())
            {
                continue;
            }
            table[index] = registry->GetKeyId(word);
            if (key.which == NeedKey::Sat)
            {
                // Codes without a word share the bare "sat"; the last of them keeps it.
                tables.satisfactionKeyNeeds[table[index]] = code;
            }
        }
    }
}

// Fills two separate tables that are not each other's inverse. Several animations can serve one
// need, but a need plays one: 121, 369 and 371 to 374 all serve need 1, and need 1 plays 121.
// Likewise 417 is played for need 42 and for 56 to 67, while looking up 417 gives only 42. A
// changed pairing has to be considered in both tables.
void FillNeedAnimationTables(NeedCodeTables& tables)
{
    std::vector<NeedCode>& animationNeeds = tables.animationNeeds;
    animationNeeds.assign(static_cast<std::size_t>(kAnimCodeCount), 0);
    for (const NeedMapping& mapping : std::initializer_list<NeedMapping>{
             {1, {121, 369, {371, 374}}},
             {2, {{145, 147}, 253, 254, 274, 404, 463}},
             {3, {{148, 150}, 152, {154, 158}}},
             {4, {160, 162, 163, 344}},
             {5, {124, 358, 359, 450, 451, 458, 460, 464, 466, 486, 488}},
             {6, {{131, 134}, 270, 275, 279, 280}},
             {7, {{140, 144}}},
             {8, {210, 211, 222, 228}},
             {9, {250}},
             {10, {138, 202}},
             {11, {206, 207, 232, 233}},
             {12, {216}},
             {13, {135, 205}},
             {14, {217}},
             {15, {212}},
             {16, {204, 247}},
             {21, {167}},
             {22, {248}},
             {33, {208}},
             {34, {218, 219, 223, 224}},
             {35, {239, 406}},
             {36, {201, 220, 231, 242, 243}},
             {37, {203, 236, 246}},
             {38, {215, 229, 347, 350, 352, 353}},
             {39, {411, 413}},
             {40, {238, 354, 414}},
             {41, {412}},
             {42, {417}},
             {43, {415}},
             {51, {407}},
             {52, {234, 436}},
             {53, {{300, 326}, {330, 337}}},
             {54, {166, 168, 169}},
             {55, {240, 241}},
             {68, {237, 244, 245}},
             {250, {261}},
             {251, {262}},
             {252, {263}},
             {253, {264}},
             {254, {265}},
             {255, {260}},
             {256, {368}},
             {257, {364}},
             {258, {366}},
             {259, {367}},
             {260, {365}},
             {261, {290}},
             {262, {291}},
             {263, {292}},
             {264, {293}},
             {265, {267}},
             {266, {361}},
             {267, {362}},
             {268, {123}},
             {269, {117}},
             {270, {259}},
             {300, {389}},
             {301, {390}},
             {303, {394}},
             {304, {395}},
             {305, {396}},
             {306, {397}},
             {307, {398}},
             {400, {209, 235}},
             {403, {355, 478}},
             {404, {346, 377}},
             {405, {345, 376, 401, 403, 521}},
         })
    {
        SetCodes(animationNeeds, mapping.codes, mapping.target);
    }
    // The foods 17-31 are served by the plain and high eating pairs 170-171 to 198-199, the
    // feeding needs 44-50 by the feeding animations 418-424.
    for (NeedCode food = 17; food <= 31; ++food)
    {
        // Each food takes two consecutive animations: food 17 gives 170 and 171, food 20 gives 176
        // and 177.
        const auto eat = static_cast<std::size_t>(170 + 2 * (food - 17));
        animationNeeds[eat] = food;
        animationNeeds[eat + 1] = food;
    }
    for (NeedCode feed = 44; feed <= 50; ++feed)
    {
        animationNeeds[static_cast<std::size_t>(418 + feed - 44)] = feed;
    }

    std::vector<AnimCode>& needAnimations = tables.needAnimations;
    needAnimations.assign(static_cast<std::size_t>(kNeedCodeCount), 0);
    // Needs in no row, such as 53 and 404, keep 0 and so play no animation, although the table
    // above does name animations that serve them.
    for (const NeedMapping& mapping : std::initializer_list<NeedMapping>{
             {121, {1}},   {404, {2}},   {152, {3}},   {163, {4}},        {124, {5}},   {134, {6}},   {141, {7}},
             {210, {8}},   {250, {9}},   {202, {10}},  {206, {11}},       {216, {12}},  {205, {13}},  {217, {14}},
             {212, {15}},  {204, {16}},  {208, {33}},  {218, {34}},       {406, {35}},  {201, {36}},  {203, {37}},
             {215, {38}},  {411, {39}},  {414, {40}},  {412, {41}},       {417, {42}},  {415, {43}},  {407, {51}},
             {436, {52}},  {168, {54}},  {240, {55}},  {417, {{56, 67}}}, {244, {68}},  {261, {250}}, {262, {251}},
             {263, {252}}, {264, {253}}, {265, {254}}, {260, {255}},      {368, {256}}, {364, {257}}, {366, {258}},
             {367, {259}}, {365, {260}}, {290, {261}}, {291, {262}},      {292, {263}}, {293, {264}}, {267, {265}},
             {370, {266}}, {362, {267}}, {123, {268}}, {117, {269}},      {259, {270}}, {389, {300}}, {390, {301}},
             {394, {303}}, {395, {304}}, {396, {305}}, {397, {306}},      {398, {307}}, {355, {403}}, {414, {405}},
         })
    {
        SetCodes(needAnimations, mapping.codes, mapping.target);
    }
    for (NeedCode food = 17; food <= 31; ++food)
    {
        // Only the first animation of the pair is played: food 20 gives 176, and 177 occurs only
        // in the table above.
        needAnimations[static_cast<std::size_t>(food)] = 170 + 2 * (food - 17);
    }
    for (NeedCode feed = 44; feed <= 50; ++feed)
    {
        needAnimations[static_cast<std::size_t>(feed)] = 418 + feed - 44;
    }
}

// Sets the satisfaction at or below which each need is sought and the one it starts with; together
// they decide what is due at once. Need 5 starts at 0.6 under a threshold of 0.75 and is due from
// the start, need 1 starts exactly on its 0.8 and is due too, while need 9 starts at 1.0 and must
// first fall to 0.499.
void FillNeedValueTables(NeedCodeTables& tables)
{
    constexpr auto size = static_cast<std::size_t>(kNeedCodeCount);
    // Codes in no row keep 0, so they come due only once satisfaction is down to 0. The -1 row
    // lies below that, out of reach of a value between 0 and 1.
    tables.thresholds.assign(size, 0.0f);
    SetValues(tables.thresholds, {
                                     {0.75f, {{2, 8}, 11, 12, {14, 28}, {30, 33}, {44, 50}, {54, 68}, 403}},
                                     {0.8f, {1, {35, 42}, 52, 405}},
                                     {0.5f, {10, 13, 29}},
                                     // Just below 0.5, so that a performer at one half does not seek yet.
                                     {0.499f, {9}},
                                     {0.25f, {34}},
                                     {0.99f, {43, 51}},
                                     // Work is always due, even when fully satisfied.
                                     {1.0f, {53}},
                                     {-1.0f, {{200, 205}, {250, 274}, {300, 307}, {400, 402}, 404}},
                                     {0.0f, {{425, 427}, 500, 501}},
                                 });
    tables.initialValues.assign(size, 0.0f);
    SetValues(tables.initialValues, {
                                        {1.0f, {9, 10, 13, 24, 34, 41, {43, 51}, {56, 67}, {200, 205}}},
                                        {0.9f, {38, 42}},
                                        {0.85f, {68}},
                                        {0.8f, {1, 7, 15, {35, 37}, 40, 52, 405}},
                                        {0.75f, {8, 39}},
                                        {0.7f, {3, 33}},
                                        {0.6f, {{4, 6}, 11, 16}},
                                        {0.5f, {2, 12, 14, {17, 23}, {25, 30}, 32, 54, 55}},
                                        {0.2f, {53}},
                                        {0.0f, {31, {250, 274}, {300, 307}, {400, 404}, {425, 427}, 500, 501}},
                                    });
}

// Registers the remaining three kinds of key code by code, so the keys of one need are registered
// together, unlike the table-by-table order of FillNeedKeys. The words must already be filled in
// and the key tables sized.
void FillNeedSatisfactionKeys(NeedCodeTables& tables)
{
    KeyRegistry* registry = KEYREGISTRY();
    for (NeedCode code = 0; code < kNeedCodeCount; ++code)
    {
        // A code without a word gets no key here, whereas FillNeedKeys registers the bare prefix
        // for it.
        if (tables.names[static_cast<std::size_t>(code)].empty())
        {
            continue;
        }
        for (const KeyWord& key : kSatisfactionKeys)
        {
            Keys(tables, key.which)[static_cast<std::size_t>(code)] =
                registry->GetKeyId(NeedCodes::MakeKeyName(key.prefix, code, key.suffix));
        }
    }
}
