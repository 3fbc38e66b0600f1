/*
 * Checks the table that maps a content kind and a key form to a row holding the record size and
 * the routines for that kind of key. The tests compare the filled table with a written-out list,
 * confirm that a filled row cannot be replaced, and look at the state of newly created keys. They
 * depend on the rows having been registered before the tests start, and they leave the table as
 * they found it.
 */
#include "AnimationTestSupport.h"

#include "engine/animation/NiBoolKey.h"
#include "engine/animation/NiColorKey.h"
#include "engine/animation/NiEulerRotKey.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiRotKey.h"

#include <map>

TEST(KeyFunctionTables, RowsExistForExactlyTheKeyRecords)
{
    // (content, form) -> record size; every other pair has no row.
    const std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> expected = {
        {{FLOATCONTENT, NOKEY}, 8},    {{FLOATCONTENT, LINKEY}, 8},  {{FLOATCONTENT, BEZKEY}, 16},
        {{FLOATCONTENT, TCBKEY}, 28},  {{FLOATCONTENT, HOLDKEY}, 8}, {{POSCONTENT, NOKEY}, 16},
        {{POSCONTENT, LINKEY}, 16},    {{POSCONTENT, BEZKEY}, 64},   {{POSCONTENT, TCBKEY}, 76},
        {{POSCONTENT, HOLDKEY}, 16},   {{ROTCONTENT, NOKEY}, 20},    {{ROTCONTENT, LINKEY}, 20},
        {{ROTCONTENT, BEZKEY}, 36},    {{ROTCONTENT, TCBKEY}, 64},   {{ROTCONTENT, XYZROTKEY}, sizeof(NiEulerRotKey)},
        {{ROTCONTENT, HOLDKEY}, 20},   {{COLORCONTENT, NOKEY}, 20},  {{COLORCONTENT, LINKEY}, 20},
        {{COLORCONTENT, HOLDKEY}, 20}, {{BOOLCONTENT, NOKEY}, 8},    {{BOOLCONTENT, HOLDKEY}, 8},
    };
    // A map silently drops a repeated pair, so the count catches a slip in the list above.
    ASSERT_EQ(expected.size(), 21u);
    // Tries all 64 pairs of small numbers, so a row that should not exist is found as well as one
    // that is absent.
    for (std::uint32_t content = 0; content < 8; ++content)
    {
        for (std::uint32_t type = 0; type < 8; ++type)
        {
            const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
            const auto found = expected.find({content, type});
            if (found == expected.end())
            {
                EXPECT_EQ(row, nullptr) << content << "/" << type;
                // The size query must accept a pair without a row and answer 0, so callers can use
                // it without looking up the row first.
                EXPECT_EQ(KeyFunctionTables::KeySize(content, type), 0u);
                continue;
            }
            // Stops the test on a null row, because the checks that follow read through the
            // pointer.
            ASSERT_NE(row, nullptr) << content << "/" << type;
            EXPECT_EQ(row->m_ucKeySize, found->second) << content << "/" << type;
            // Every row can make, copy, compare, read, write and free its arrays.
            EXPECT_TRUE(row->m_pfnCreateArray && row->m_pfnDeleteArray && row->m_pfnCopyKey && row->m_pfnEqual &&
                        row->m_pfnLoad && row->m_pfnSave)
                << content << "/" << type;
            // Only forms with values between keys insert; position rows answer the curve queries.
            EXPECT_EQ(row->m_pfnInsert != nullptr, type != NOKEY) << content << "/" << type;
            const bool curve = content == POSCONTENT;
            EXPECT_EQ(row->m_pfnFirstDerivative != nullptr, curve);
            EXPECT_EQ(row->m_pfnMaxCurvature != nullptr, curve);
        }
    }
    // Indexes far outside the table must be refused by a range check. The second value would turn
    // negative if it were ever treated as a signed 32-bit number, and so slip past a check of the
    // upper bound alone.
    EXPECT_EQ(KeyFunctionTables::Find(0xFFFFFFFFu, LINKEY), nullptr);
    EXPECT_EQ(KeyFunctionTables::Find(FLOATCONTENT, 0x80000000u), nullptr);
}

TEST(KeyFunctionTables, RegistrationRoutinesFillOnce)
{
    // The library's start filled every row: each routine now reports that nothing changed.
    bool (*const routines[])() = {
        RegisterFloatKeyFunctions,     RegisterLinFloatKeyFunctions,  RegisterBezFloatKeyFunctions,
        RegisterTCBFloatKeyFunctions,  RegisterStepFloatKeyFunctions, RegisterPosKeyFunctions,
        RegisterLinPosKeyFunctions,    RegisterBezPosKeyFunctions,    RegisterTCBPosKeyFunctions,
        RegisterStepPosKeyFunctions,   RegisterRotKeyFunctions,       RegisterLinRotKeyFunctions,
        RegisterBezRotKeyFunctions,    RegisterTCBRotKeyFunctions,    RegisterEulerRotKeyFunctions,
        RegisterStepRotKeyFunctions,   RegisterColorKeyFunctions,     RegisterLinColorKeyFunctions,
        RegisterStepColorKeyFunctions, RegisterBoolKeyFunctions,      RegisterStepBoolKeyFunctions,
    };
    for (auto routine : routines)
    {
        // False means the row was already filled and nothing was written, so calling a routine
        // again does no harm.
        EXPECT_FALSE(routine());
    }
    // A row is never replaced once filled.
    KeyFunctionRow replacement;
    // No expected record has size 99, so if the row were overwritten the size check below would
    // show it.
    replacement.m_ucKeySize = 99;
    EXPECT_FALSE(KeyFunctionTables::FillOnce(FLOATCONTENT, LINKEY, replacement));
    EXPECT_EQ(KeyFunctionTables::KeySize(FLOATCONTENT, LINKEY), 8u);
}

TEST(KeyFunctionTables, CreatedKeysStartEmpty)
{
    auto* rotations = CreateKeys<NiTCBRotKey>(ROTCONTENT, TCBKEY, 3);
    for (int i = 0; i < 3; ++i)
    {
        // A new rotation key holds all zeros, which is not a rotation and not the identity either.
        // The quaternion must be set before the key is evaluated.
        EXPECT_EQ(rotations[i].m_kQuat, Quaternion(0, 0, 0, 0));
        EXPECT_EQ(rotations[i].m_fTension, 0.0f);
    }
    DeleteKeys(ROTCONTENT, TCBKEY, rotations, 3);
    auto* euler = CreateKeys<NiEulerRotKey>(ROTCONTENT, XYZROTKEY, 1);
    EXPECT_EQ(euler->m_kQuat, Quaternion(0, 0, 0, 0));
    for (int axis = 0; axis < 3; ++axis)
    {
        // Zero counts and null arrays let a new Euler key be deleted at once, before any axis has
        // been given keys.
        EXPECT_EQ(euler->m_auiNumKeys[axis], 0u);
        EXPECT_EQ(euler->m_apkKeys[axis], nullptr);
    }
    DeleteKeys(ROTCONTENT, XYZROTKEY, euler, 1);
    // Asking for zero keys gives null and not an empty allocation, so there is nothing to free
    // here.
    EXPECT_EQ(KeyFunctionTables::Find(FLOATCONTENT, LINKEY)->m_pfnCreateArray(0), nullptr);
}
