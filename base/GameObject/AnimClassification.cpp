// The fixed classification of the animation codes.
#include "base/GameObject/AnimCodeTables.h"
#include "base/GameObject/CodeRanges.h"

#include <cstddef>
#include <utility>

namespace
{
// One target code and the codes that share it. The brace depth in the lists matters: {290, 292}
// names two single codes, while {{418, 424}} names one run with both ends included.
struct CodeMapping
{
    AnimCode target;
    CodeList codes;
};

// Writes each mapping's target into the entries of its codes, in list order, so a code named under
// two targets would keep the later one. Codes not named keep what the table held, so the caller
// sets the defaults first.
void SetTargets(std::vector<AnimCode>& table, std::initializer_list<CodeMapping> mappings)
{
    for (const CodeMapping& mapping : mappings)
    {
        SetCodes(table, mapping.codes, mapping.target);
    }
}

// Suits tables where the target differs from code to code. The index is not checked, so the table
// must already have its full size and each code must lie in 0-699.
void SetPairs(std::vector<AnimCode>& table, std::initializer_list<std::pair<AnimCode, AnimCode>> pairs)
{
    for (const auto& [code, variant] : pairs)
    {
        table[static_cast<std::size_t>(code)] = variant;
    }
}

// Makes each code its own answer, so that a code without a listed variant or base reads as itself.
// It runs over the present size and therefore does nothing on an empty table.
void SetIdentity(std::vector<AnimCode>& table)
{
    for (std::size_t code = 0; code < table.size(); ++code)
    {
        table[code] = static_cast<AnimCode>(code);
    }
}
} // namespace

// Gives each code one movement class, with kAnimClassOther for the codes not listed. The lists do
// not overlap, so the order of the calls is free; a code added to two of them would take the class
// of the later call. The looped-sound flags are derived from this table, so a change here can
// change them too.
void FillAnimClassTable(AnimCodeTables& tables)
{
    std::vector<std::int32_t>& classes = tables.classes;
    classes.assign(static_cast<std::size_t>(kAnimCodeCount), kAnimClassOther);
    // 133 and 134 lie between two runs of this list but belong to the swimming class.
    SetCodes(classes, {103, {130, 132}, {135, 139}, 166, 179, 181, 183, {222, 230}, 241, {320, 326}},
             std::int32_t{kAnimClassInWater});
    SetCodes(classes, {{114, 116}, 121, {123, 128}, 163, 253, {358, 368}, {373, 375}}, std::int32_t{kAnimClassGround});
    SetCodes(classes, {133, 134, {270, 276}, {278, 280}}, std::int32_t{kAnimClassSwimming});
    SetCodes(classes, {{140, 144}}, std::int32_t{kAnimClassDiving});
    SetCodes(classes, {{148, 158}}, std::int32_t{kAnimClassFlying});
    SetCodes(classes, {{145, 147}, 404}, std::int32_t{kAnimClassJumping});
    // 232, 233 and 235 (spreen, spreen1, samused) stay class 0 among the seated words.
    SetCodes(classes,
             {129,
              231,
              234,
              {236, 239},
              {344, 354},
              {376, 399},
              409,
              411,
              413,
              {445, 491},
              {509, 518},
              {530, 538},
              {540, 548},
              {550, 558}},
             std::int32_t{kAnimClassMounted});
}

void FillAnimTurnFlags(AnimCodeTables& tables)
{
    tables.turn.assign(static_cast<std::size_t>(kAnimCodeCount), false);
    // The flag is not inherited through the base action or the fallback, so each turning code is
    // listed by itself.
    SetCodes(tables.turn, {111, 112, 131, 132, 149, 150, 160, 162, {290, 293}}, true);
}

// Derives flags from the movement class and the eating test, then adds single codes.
// FillAnimClassTable must have run before: with the zeroed classes of _Initialize no code would
// count as ground or swimming, and 121 and 134 would lose their flags.
void FillAnimLoopedSoundFlags(AnimCodeTables& tables)
{
    std::vector<bool>& flags = tables.loopedSound;
    flags.assign(static_cast<std::size_t>(kAnimCodeCount), false);
    for (AnimCode code = 0; code < kAnimCodeCount; ++code)
    {
        const std::int32_t kind = tables.classes[static_cast<std::size_t>(code)];
        // 198 passes IsEatAnimation but is kept out, while its high variant 199 is flagged. The
        // in-water class alone is not enough: 130 stays false, and 166 is set because it is an
        // eating code.
        flags[static_cast<std::size_t>(code)] =
            kind == kAnimClassGround || kind == kAnimClassSwimming || (AnimCodes::IsEatAnimation(code) && code != 198);
    }
    // Runs after the loop, which assigns every entry and would otherwise overwrite these.
    SetCodes(flags, {440, 441, 442, 413, 152, 411, 203, 236, 201, 231, 406}, true);
}

// Each entry is one step and not the final answer: from 388 FallbackChain reads 379, then 378,
// then 411. With the default of three steps a new link in the middle can push a later code out of
// reach, so a change to one entry affects each chain that passes through it.
void FillAnimFallbackTable(AnimCodeTables& tables)
{
    std::vector<AnimCode>& fallbacks = tables.fallbacks;
    fallbacks.assign(static_cast<std::size_t>(kAnimCodeCount), kAnimStand);
    // 200 is listed as its own target, so the chain of 221 is 221, 200 and ends there without
    // reaching stand.
    SetTargets(
        fallbacks,
        {
            {109, {115}},
            {111, {290, 292}},
            {112, {291, 293}},
            {114, {116, 121, 123, {125, 128}, 253, {360, 365}, 375}},
            {115, {122}},
            {116, {254}},
            {117, {210, 314}},
            {119, {{418, 424}}},
            {121, {367, 369, 373, 374}},
            {124, {358}},
            {125, {124}},
            {126, {359}},
            {128, {255}},
            {129, {202, 231, 232, 234, 235, 238, 239, 345, 346, 353, 411, 413, {445, 449}, 509, {530, 538}}},
            {130, {134, 135, {137, 139}, 161, {223, 228}, 274, 276, 278, {320, 326}}},
            {134, {{130, 133}, 136, 141, {270, 273}, 275}},
            {138, {229}},
            {141, {140, {142, 144}, 409}},
            {146, {404}},
            {152, {145, {148, 151}, {153, 158}}},
            {154, {146}},
            {155, {147, 152}},
            {161, {160, 162, 163, 344, 348}},
            {200, {200, 221, 400}},
            {201, {170, 172, 174, 176, 178, 180, 182, 184, 186, 188, 190, 192, 194, 196, 198, 203, 220, 240, 242, 244}},
            {202, {215, 217}},
            {203, {204}},
            {204, {168}},
            {208, {412}},
            {211, {117, 250, 261}},
            {215, {350, 352}},
            {220, {167, 171, 173, 175, 177, 185, 187, 189, 191, 193, 195, 197, 199, 243, {245, 248}}},
            {221, {351, 490}},
            {226, {230}},
            {227, {166, 179, 181, 183, 241}},
            {228, {222}},
            {231, {236, 237}},
            {232, {206, 233}},
            {233, {207}},
            {235, {209}},
            {247, {169}},
            {258, {259}},
            {259, {211, 262, 263}},
            {275, {279, 280}},
            {302, {208, 307}},
            {310, {301}},
            {361, {370}},
            {367, {366, 368}},
            {369, {260, 371, 372}},
            {378, {{379, 382}}},
            {379, {{383, 385}, {388, 398}}},
            {404, {{264, 267}, 480}},
            {410, {406, 407, {415, 417}}},
            {411, {{376, 378}, 386, 387, 399, {540, 548}}},
            {414, {354, {401, 403}}},
            {430, {431, 432}},
            {434, {{500, 508}}},
            {509, {{510, 518}}},
        });
    // The mounted moods fall back to their plain forms in order.
    for (AnimCode mood = 0; mood <= 8; ++mood)
    {
        // The target moves with the code, which a mapping to one shared target cannot express: 553
        // gets 523, and 523 itself keeps stand.
        fallbacks[static_cast<std::size_t>(550 + mood)] = 520 + mood;
    }
}

// Groups variants under the action they count as. A lookup goes one link deep and does not follow
// further ones: 274 gives 254, although 254 itself gives 116.
void FillAnimBaseActionTable(AnimCodeTables& tables)
{
    std::vector<AnimCode>& bases = tables.baseActions;
    bases.assign(static_cast<std::size_t>(kAnimCodeCount), 0);
    SetIdentity(bases);
    SetTargets(bases, {
                          {110, {130, 148, 161, 347, 349, {440, 444}}},
                          {111, {131, 149, 160}},
                          {112, {132, 150, 162}},
                          {113, {139}},
                          {114,
                           {{123, 126},
                            134,
                            141,
                            143,
                            144,
                            152,
                            154,
                            155,
                            163,
                            253,
                            {270, 273},
                            275,
                            279,
                            280,
                            {358, 365},
                            370,
                            375,
                            409,
                            413}},
                          {116, {158, 254}},
                          {117, {228}},
                          {121, {{366, 369}, {371, 374}}},
                          {127, {156}},
                          {128, {157, 255}},
                          {129, {231, 232, {234, 239}, 345, 346, 353, {445, 449}, {509, 518}, {530, 538}}},
                          {130, {229}},
                          {161, {344, 348}},
                          // High and in-water eating variants count as their plain forms.
                          {168, {166, 169}},
                          {170, {171}},
                          {172, {173}},
                          {174, {175}},
                          {176, {177}},
                          {178, {167, 179}},
                          {180, {181, 248}},
                          {182, {183}},
                          {184, {185}},
                          {186, {187}},
                          {188, {189}},
                          {190, {191}},
                          {192, {193}},
                          {194, {195}},
                          {196, {197}},
                          {198, {199}},
                          {240, {241}},
                          {242, {243}},
                          {244, {245}},
                          {200, {226}},
                          {201, {220, 227}},
                          {202, {138, 350, 352}},
                          {203, {246}},
                          {204, {247}},
                          {205, {135}},
                          {206, {207}},
                          {210, {222}},
                          {218, {223, 224}},
                          {221, {230, 351}},
                          {254, {274}},
                          {256, {276}},
                          {258, {278}},
                          {300, {324}},
                          {302, {320}},
                          {303, {321}},
                          {307, {322}},
                          {316, {323}},
                          {337, {326}},
                          {411, {{376, 399}, {540, 548}}},
                          {413, {490}},
                          {414, {354}},
                          {424, {325}},
                          {430, {431, 432}},
                          {434, {{500, 508}, {520, 528}, {550, 558}}},
                      });
}

// Both tables start as identity and list only the codes that have a variant, so asking the same
// table again changes nothing: 168 gives the high variant 169, and 169 gives 169. The pairs are
// not always neighbours, as 178 with 167 and 180 with 248 show, so code plus one is no substitute
// for the lookup.
void FillAnimVariantTables(AnimCodeTables& tables)
{
    tables.highVariants.assign(static_cast<std::size_t>(kAnimCodeCount), 0);
    SetIdentity(tables.highVariants);
    // 182 (eatseafood) has no high variant.
    SetPairs(tables.highVariants, {{168, 169},
                                   {170, 171},
                                   {172, 173},
                                   {174, 175},
                                   {176, 177},
                                   {178, 167},
                                   {180, 248},
                                   {184, 185},
                                   {186, 187},
                                   {188, 189},
                                   {190, 191},
                                   {192, 193},
                                   {194, 195},
                                   {196, 197},
                                   {198, 199},
                                   {203, 246},
                                   {204, 247},
                                   {242, 243},
                                   {244, 245}});
    tables.waterVariants.assign(static_cast<std::size_t>(kAnimCodeCount), 0);
    SetIdentity(tables.waterVariants);
    // Several codes share a water form, so the step cannot be undone: 121 gives 134, whose base
    // action is 114. Some high eating codes are listed as well, so 168 reaches 166 directly or by
    // way of 169.
    SetPairs(tables.waterVariants,
             {{110, 130}, {111, 131}, {112, 132}, {113, 139}, {114, 134}, {117, 228}, {118, 137}, {121, 134},
              {124, 134}, {125, 134}, {126, 134}, {167, 179}, {168, 166}, {169, 166}, {178, 179}, {180, 181},
              {182, 183}, {202, 138}, {205, 135}, {215, 229}, {218, 223}, {219, 224}, {240, 241}, {248, 181},
              {300, 324}, {302, 320}, {303, 321}, {307, 322}, {316, 323}, {337, 326}, {424, 325}});
}
