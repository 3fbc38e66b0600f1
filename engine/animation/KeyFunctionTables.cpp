/*
 * Stores the key operation rows in one flat static table and hands out pointers to them.
 * Registration routines fill rows through FillOnce, and Find answers only for rows whose flag is
 * set, so registration has to run before keys are used. Readers take no lock; the atomic flag
 * alone tells them that a row is complete.
 */
#include "engine/animation/KeyFunctionTables.h"

#include "engine/animation/NiBoolKey.h"
#include "engine/animation/NiColorKey.h"
#include "engine/animation/NiEulerRotKey.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiRotKey.h"

#include <atomic>
#include <mutex>

namespace KeyFunctionTablesStorage
{
// Constant-initialised, so a routine may fill rows from any initialiser; readers see a row only
// after its flag is set.
KeyFunctionRow s_akRows[KeyFunctionTables::RowCount];
std::atomic<bool> s_abFilled[KeyFunctionTables::RowCount];
std::mutex s_kFillLock;
} // namespace KeyFunctionTablesStorage

const KeyFunctionRow* KeyFunctionTables::Find(std::uint32_t content, std::uint32_t type)
{
    using namespace KeyFunctionTablesStorage;
    if (content >= NUMKEYKINDS || type >= NUMKEYFORMS)
    {
        return nullptr;
    }
    // Content 1 with form 2 lands at 1 x 6 + 2 = 8.
    const std::uint32_t index = std::uint32_t{content} * NUMKEYFORMS + std::uint32_t{type};
    // The acquire load pairs with the release store in FillOnce, so a reader that sees the flag
    // also sees the whole row.
    return s_abFilled[index].load(std::memory_order_acquire) ? &s_akRows[index] : nullptr;
}

bool KeyFunctionTables::FillOnce(KeyKind content, KeyForm type, const KeyFunctionRow& row)
{
    using namespace KeyFunctionTablesStorage;
    // The pair must lie inside the tables, as the index is used directly.
    const std::uint32_t index = std::uint32_t{content} * NUMKEYFORMS + std::uint32_t{type};
    std::lock_guard<std::mutex> lock(s_kFillLock);
    if (s_abFilled[index].load(std::memory_order_relaxed))
    {
        return false;
    }
    // The row is written before its flag; the other order would let Find return a half-written
    // row. Once published it is not written again, so returned pointers stay valid.
    s_akRows[index] = row;
    s_abFilled[index].store(true, std::memory_order_release);
    return true;
}

std::uint8_t KeyFunctionTables::KeySize(std::uint32_t content, std::uint32_t type)
{
    const KeyFunctionRow* row = Find(content, type);
    return row ? row->m_ucKeySize : 0;
}

void RegisterAllKeyFunctions()
{
    // Repeating the whole list is harmless, as filled rows are kept.
    RegisterFloatKeyFunctions();
    RegisterLinFloatKeyFunctions();
    RegisterBezFloatKeyFunctions();
    RegisterTCBFloatKeyFunctions();
    RegisterStepFloatKeyFunctions();
    RegisterPosKeyFunctions();
    RegisterLinPosKeyFunctions();
    RegisterBezPosKeyFunctions();
    RegisterTCBPosKeyFunctions();
    RegisterStepPosKeyFunctions();
    RegisterRotKeyFunctions();
    RegisterLinRotKeyFunctions();
    RegisterBezRotKeyFunctions();
    RegisterTCBRotKeyFunctions();
    RegisterEulerRotKeyFunctions();
    RegisterStepRotKeyFunctions();
    RegisterColorKeyFunctions();
    RegisterLinColorKeyFunctions();
    RegisterStepColorKeyFunctions();
    RegisterBoolKeyFunctions();
    RegisterStepBoolKeyFunctions();
}
