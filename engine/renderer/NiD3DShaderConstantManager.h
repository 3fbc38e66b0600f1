#pragma once
// A shadow copy of the device's six shader-constant banks. Programs write registers here; the
// renderer commits once per draw, sending each bank's changed range in one call.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <memory>

class NiD3DShaderConstantManager : public NiRefObject
{
public:
    enum BankId : std::uint32_t
    {
        VERTEX_FLOAT,
        PIXEL_FLOAT,
        VERTEX_INTEGER,
        PIXEL_INTEGER,
        VERTEX_BOOL,
        PIXEL_BOOL,
        BANK_COUNT
    };

    ~NiD3DShaderConstantManager() override;

    // Each writer copies `count` registers from the source to the registers from `first` on;
    // with `save` the registers' values are kept in the saved copy first. A range past the
    // bank's end is refused and changes nothing.
    bool WriteVertexFloats(std::uint32_t first, const float* source, std::uint32_t count, bool save);
    bool WritePixelFloats(std::uint32_t first, const float* source, std::uint32_t count, bool save);
    bool WriteVertexIntegers(std::uint32_t first, const int* source, std::uint32_t count, bool save);
    bool WritePixelIntegers(std::uint32_t first, const int* source, std::uint32_t count, bool save);
    bool WriteVertexBools(std::uint32_t first, const BOOL* source, std::uint32_t count, bool save);
    bool WritePixelBools(std::uint32_t first, const BOOL* source, std::uint32_t count, bool save);

    // Sends the changed ranges and marks every bank clean.
    virtual void Commit() = 0;

    std::uint32_t GetRegisterCount(BankId bank) const { return m_akBanks[bank].m_uiCount; }
    // The register's values (four words for float and integer banks, one for bool banks); null
    // past the bank.
    const std::uint32_t* ReadRegister(BankId bank, std::uint32_t index) const;
    const std::uint32_t* ReadSavedRegister(BankId bank, std::uint32_t index) const;
    // The changed range [first, end); empty while first >= end.
    void GetDirtyRange(BankId bank, std::uint32_t& first, std::uint32_t& end) const;

protected:
    struct Bank
    {
        std::uint32_t m_uiCount = 0;
        std::uint32_t m_uiWords = 4;
        std::unique_ptr<std::uint32_t[]> m_spCurrent;
        std::unique_ptr<std::uint32_t[]> m_spSaved;
        std::uint32_t m_uiDirtyFirst = 0;
        std::uint32_t m_uiDirtyEnd = 0;

        bool IsDirty() const { return m_uiDirtyFirst < m_uiDirtyEnd; }
        void MarkClean()
        {
            m_uiDirtyFirst = m_uiCount;
            m_uiDirtyEnd = 0;
        }
    };

    explicit NiD3DShaderConstantManager(IDirect3DDevice9* device);
    // Zero-filled current and saved registers for a bank of that many registers.
    void SizeBank(BankId bank, std::uint32_t count);

    IDirect3DDevice9* m_pkDevice;
    Bank m_akBanks[BANK_COUNT];

private:
    bool Write(BankId bank, std::uint32_t first, const void* source, std::uint32_t count, bool save);
};

using NiD3DShaderConstantManagerPtr = NiPointer<NiD3DShaderConstantManager>;
