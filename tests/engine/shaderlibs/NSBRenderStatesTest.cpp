// The compiler's render-state and value names.
#include "engine/shaderlibs/NSBRenderStates.h"

#include <gtest/gtest.h>

#include <string>

TEST(NSBRenderStatesTest, StateNamesGiveTheirPlaceInTheTable)
{
    // Names match in any letter case. Unknown, empty and null names give 0x7FFFFFFF, and so does a
    // long name that merely begins with a known one, so a matching prefix is not enough.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"ZFUNC", 0},
        {"zfunc", 0},
        {"ZfUnC", 0},
        {"ALPHAREF", 4},
        {"SRCBLEND", 5},
        {"DESTBLEND", 6},
        {"FOGCOLOR", 68},
        {"ZENABLE", 73},
        {"CULLMODE", 77},
        {"WRAP8", 130},
        {"BLENDOPALPHA", 141},
        {"SEPARATEALPHABLENDENABLE", 138},
        {"PSTEXTUREMODES", 142},
        {"PSCONSTANT1_7", 168},
        {"PSINPUTTEXTURE", 198},
        {"DIFFUSEMATERIALSOURCE", 50},
        {"BACKDIFFUSEMATERIALSOURCE", 46},
        {"NOSUCHSTATE", 0x7FFFFFFF},
        {"", 0x7FFFFFFF},
        {nullptr, 0x7FFFFFFF},
        {"ZFUNCZFUNCZFUNCZFUNCZFUNCZFUNCZFUNCZFUNCZFUNCZFUNCZFUNCZFUNCZFUNCZ", 0x7FFFFFFF},
    };
    for (const auto& [name, state] : cases)
    {
        // The null name is swapped for a text because a null char pointer must not be streamed.
        EXPECT_EQ(state, LookupRenderState(name)) << (name ? name : "(null)");
    }
    // Going from number to name and back covers the whole table. Two entries with the same name
    // would fail here, since one name can give only one place.
    for (std::uint32_t state = 0; state < kNSBRenderStateCount; ++state)
    {
        EXPECT_EQ(state, LookupRenderState(RenderStateName(state))) << state;
    }
}

TEST(NSBRenderStatesTest, ValueNamesDependOnTheState)
{
    struct Case
    {
        const char* state;
        const char* value;
        bool valid;
        std::uint32_t expected;
    };
    // The same word can mean different numbers: CCW is 2 for CULLMODE but 1 for FRONTFACE. A word
    // known to one state can be invalid for another, as CUBIC is for NORMALDEGREE.
    const Case cases[] = {
        {"ZFUNC", "lessequal", true, 3},
        {"CCW_STENCILFUNC", "LESS", true, 1},
        {"SRCBLENDALPHA", "One", true, 1},
        {"CULLMODE", "CCW", true, 2},
        {"FRONTFACE", "CCW", true, 1},
        {"ZENABLE", "ZB_TRUE", true, 1},
        {"ZENABLE", "TRUE", false, 0},
        {"LOGICOP", "NIAND", true, 2},
        {"LOGICOP", "AND", true, 2},
        {"LOGICOP", "SET", true, 16},
        {"ALPHAREF", "LESS", false, 0},
        {"WRAP15", "UVW", true, 7},
        {"VERTEXBLEND", "0WEIGHTS", true, 8},
        {"POSITIONDEGREE", "CUBIC", true, 3},
        {"POSITIONDEGREE", "QUADRATIC", false, 0},
        {"NORMALDEGREE", "QUADRATIC", true, 2},
        {"NORMALDEGREE", "CUBIC", false, 0},
        {"BACKAMBIENTMATERIALSOURCE", "COLOR2", true, 2},
        {"PSTEXTUREMODES", "NONE", false, 0},
    };
    for (const Case& c : cases)
    {
        // Starts at a value that no case expects, so the check below proves that a failed lookup
        // writes 0 instead of leaving the variable alone.
        std::uint32_t value = 99;
        EXPECT_EQ(c.valid, LookupRenderStateValue(LookupRenderState(c.state), c.value, value))
            << c.state << " " << c.value;
        EXPECT_EQ(c.expected, value) << c.state << " " << c.value;
    }
}
