// ID3DXBuffer: a reference-counted block of bytes.
#include "platform/d3dx9/D3DX9Shader.h"

#include <new>
#include <vector>

namespace
{
const IID IID_ID3DXBuffer = {0x8ba5fb08, 0x5195, 0x40e2, {0xac, 0x58, 0x0d, 0x98, 0x9c, 0x3a, 0x01, 0x02}};

// The size is fixed at construction and the vector is not resized later, so the pointer handed out
// stays the same for the object's lifetime.
class Buffer final : public win32::ComObject<ID3DXBuffer>
{
public:
    // The vector value-initialises its elements, so a new buffer reads as zeros until it is
    // filled.
    explicit Buffer(DWORD size) : m_bytes(size) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return win32::AnswerQuery(iid, iid == IID_ID3DXBuffer, this, static_cast<ID3DXBuffer*>(this), object);
    }
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_bytes.size()); }

private:
    std::vector<std::uint8_t> m_bytes;
};
} // namespace

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer)
{
    if (!buffer)
    {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new (std::nothrow) Buffer(size);
    return *buffer ? S_OK : E_OUTOFMEMORY;
}
