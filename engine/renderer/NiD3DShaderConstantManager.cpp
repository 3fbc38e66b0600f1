/*
 * Holds six banks of shader registers as raw 32-bit words and tracks one changed span for each. A
 * derived class sizes the banks through SizeBank; until then a bank has no registers and refuses
 * any non-empty write. The typed writers all pass through Write, which checks the range, backs up
 * the old values on request, copies the new ones in and widens the span. The derived class's
 * Commit works from those spans, and GetDirtyRange shows them to callers.
 */
#include "engine/renderer/NiD3DShaderConstantManager.h"

#include <algorithm>
#include <cstring>

NiD3DShaderConstantManager::NiD3DShaderConstantManager(IDirect3DDevice9* device) : m_pkDevice(device)
{
    // A null device is accepted. Otherwise the manager takes its own reference, which the
    // destructor gives back.
    if (m_pkDevice)
    {
        m_pkDevice->AddRef();
    }
    for (std::uint32_t bank = 0; bank < BANK_COUNT; ++bank)
    {
        // A bool register is one word, any other four. Write and both read methods turn register
        // numbers into offsets with this, and SizeBank allocates by it, so it has to be set first.
        m_akBanks[bank].m_uiWords = bank == VERTEX_BOOL || bank == PIXEL_BOOL ? 1 : 4;
        m_akBanks[bank].MarkClean();
    }
}

NiD3DShaderConstantManager::~NiD3DShaderConstantManager()
{
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
}

void NiD3DShaderConstantManager::SizeBank(BankId bank, std::uint32_t count)
{
    Bank& target = m_akBanks[bank];
    target.m_uiCount = count;
    if (count != 0)
    {
        const std::size_t words = static_cast<std::size_t>(count) * target.m_uiWords;
        // The arrays start zeroed, and sizing a bank again drops its old values along with any
        // pointer a read method gave out.
        target.m_spCurrent = std::make_unique<std::uint32_t[]>(words);
        target.m_spSaved = std::make_unique<std::uint32_t[]>(words);
    }
    else
    {
        target.m_spCurrent.reset();
        target.m_spSaved.reset();
    }
    // MarkClean takes the start of the empty span from the count, so the new count must already be
    // stored. A bank of 256 gets first 256 and end 0, which lets the min and max in Write work
    // without a special case.
    target.MarkClean();
}

bool NiD3DShaderConstantManager::Write(BankId bank, std::uint32_t first, const void* source, std::uint32_t count,
                                       bool save)
{
    Bank& target = m_akBanks[bank];
    // Register ranges come from shader files: compare without letting first + count wrap.
    if (count > target.m_uiCount || first > target.m_uiCount - count)
    {
        // Testing the count first keeps the subtraction from going below zero. In a bank of 256,
        // four registers fit at 252 but are refused at 253.
        return false;
    }
    // Leaving here keeps an empty write from widening the span: at register 10 it would stretch a
    // span of [20, 24) to [10, 24).
    if (count == 0)
    {
        return true;
    }
    if (!source)
    {
        return false;
    }
    const std::size_t offset = static_cast<std::size_t>(first) * target.m_uiWords;
    const std::size_t bytes = static_cast<std::size_t>(count) * target.m_uiWords * sizeof(std::uint32_t);
    // The backup must come before the copy below. Only the written registers are backed up; the
    // rest of the saved array keeps its earlier values.
    if (save)
    {
        std::memcpy(target.m_spSaved.get() + offset, target.m_spCurrent.get() + offset, bytes);
    }
    std::memcpy(target.m_spCurrent.get() + offset, source, bytes);
    // One span covers all writes since the last clean mark. Writing registers 4 and 20 gives [4,
    // 21), so the untouched ones between them count as changed too.
    target.m_uiDirtyFirst = std::min(target.m_uiDirtyFirst, first);
    target.m_uiDirtyEnd = std::max(target.m_uiDirtyEnd, first + count);
    return true;
}

bool NiD3DShaderConstantManager::WriteVertexFloats(std::uint32_t first, const float* source, std::uint32_t count,
                                                   bool save)
{
    return Write(VERTEX_FLOAT, first, source, count, save);
}

bool NiD3DShaderConstantManager::WritePixelFloats(std::uint32_t first, const float* source, std::uint32_t count,
                                                  bool save)
{
    return Write(PIXEL_FLOAT, first, source, count, save);
}

bool NiD3DShaderConstantManager::WriteVertexIntegers(std::uint32_t first, const int* source, std::uint32_t count,
                                                     bool save)
{
    return Write(VERTEX_INTEGER, first, source, count, save);
}

bool NiD3DShaderConstantManager::WritePixelIntegers(std::uint32_t first, const int* source, std::uint32_t count,
                                                    bool save)
{
    return Write(PIXEL_INTEGER, first, source, count, save);
}

bool NiD3DShaderConstantManager::WriteVertexBools(std::uint32_t first, const BOOL* source, std::uint32_t count,
                                                  bool save)
{
    return Write(VERTEX_BOOL, first, source, count, save);
}

bool NiD3DShaderConstantManager::WritePixelBools(std::uint32_t first, const BOOL* source, std::uint32_t count,
                                                 bool save)
{
    return Write(PIXEL_BOOL, first, source, count, save);
}

const std::uint32_t* NiD3DShaderConstantManager::ReadRegister(BankId bank, std::uint32_t index) const
{
    const Bank& target = m_akBanks[bank];
    return index < target.m_uiCount ? target.m_spCurrent.get() + static_cast<std::size_t>(index) * target.m_uiWords
                                    : nullptr;
}

const std::uint32_t* NiD3DShaderConstantManager::ReadSavedRegister(BankId bank, std::uint32_t index) const
{
    const Bank& target = m_akBanks[bank];
    return index < target.m_uiCount ? target.m_spSaved.get() + static_cast<std::size_t>(index) * target.m_uiWords
                                    : nullptr;
}

void NiD3DShaderConstantManager::GetDirtyRange(BankId bank, std::uint32_t& first, std::uint32_t& end) const
{
    first = m_akBanks[bank].m_uiDirtyFirst;
    end = m_akBanks[bank].m_uiDirtyEnd;
}
