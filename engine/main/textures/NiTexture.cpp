/*
 * Keeps the live textures in one doubly linked list and owns the renderer's data for each. A
 * texture joins at the tail when constructed and leaves through LeaveTextureList, both under
 * TextureListLock.
 */
#include "engine/main/textures/NiTexture.h"

#include "engine/main/core/EngineLocks.h"
#include "engine/main/core/InstanceList.h"
#include "engine/main/core/ViewerStrings.h"

#include <atomic>
#include <mutex>

NI_IMPLEMENT_TYPE_RECORD(NiTexture, NiObjectNET)

namespace
{
NiTexture* s_pkListHead = nullptr;
NiTexture* s_pkListTail = nullptr;
std::atomic<bool> s_bMipmapByDefault{true};
} // namespace

NiTexture::NiTexture()
{
    std::lock_guard<std::recursive_mutex> lock(TextureListLock());
    LinkAtTail(this, s_pkListHead, s_pkListTail);
}

NiTexture::~NiTexture()
{
    LeaveTextureList();
    delete m_pkRendererData;
}

void NiTexture::LeaveTextureList()
{
    std::lock_guard<std::recursive_mutex> lock(TextureListLock());
    // The only texture in the list has no predecessor either, hence the test against the head.
    // Clearing the links afterwards is what makes a second call do nothing.
    if (m_pkPrev || s_pkListHead == this)
    {
        Unlink(this, s_pkListHead, s_pkListTail);
        m_pkPrev = nullptr;
        m_pkNext = nullptr;
    }
}

bool NiTexture::GetMipmapByDefault()
{
    // Relaxed order is enough, as the flag guards no other data.
    return s_bMipmapByDefault.load(std::memory_order_relaxed);
}

void NiTexture::SetMipmapByDefault(bool mipmap)
{
    s_bMipmapByDefault.store(mipmap, std::memory_order_relaxed);
}

NiTexture* NiTexture::GetListHead()
{
    return s_pkListHead;
}

void NiTexture::SetRendererData(RendererData* data)
{
    // Without this test, setting the same data again would delete them and keep a dangling
    // pointer.
    if (data != m_pkRendererData)
    {
        delete m_pkRendererData;
        m_pkRendererData = data;
    }
}

bool NiTexture::SameTexturePart(const NiTexture* other) const
{
    return NiObjectNET::IsEqualTo(other) && other->m_kPrefs == m_kPrefs;
}

void NiTexture::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObjectNET::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTexture"));
}
