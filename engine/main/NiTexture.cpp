/*
 * Links every live texture into one list, in order of construction: the constructor appends at the
 * tail and the destructor unlinks, both under TextureListLock. Each texture also owns its renderer
 * data.
 */
#include "engine/main/NiTexture.h"

#include "engine/main/EngineLocks.h"
#include "engine/main/ViewerStrings.h"

#include <mutex>

NI_IMPLEMENT_TYPE_RECORD(NiTexture, NiObjectNET)

namespace
{
NiTexture* s_pkListHead = nullptr;
NiTexture* s_pkListTail = nullptr;
} // namespace

NiTexture::NiTexture()
{
    std::lock_guard<std::recursive_mutex> lock(TextureListLock());
    m_pkPrev = s_pkListTail;
    if (s_pkListTail)
    {
        s_pkListTail->m_pkNext = this;
    }
    else
    {
        s_pkListHead = this;
    }
    s_pkListTail = this;
}

NiTexture::~NiTexture()
{
    delete m_pkRendererData;
    std::lock_guard<std::recursive_mutex> lock(TextureListLock());
    // A missing neighbour means this texture was the head or the tail, so that end of the list
    // moves instead.
    if (m_pkPrev)
    {
        m_pkPrev->m_pkNext = m_pkNext;
    }
    else
    {
        s_pkListHead = m_pkNext;
    }
    if (m_pkNext)
    {
        m_pkNext->m_pkPrev = m_pkPrev;
    }
    else
    {
        s_pkListTail = m_pkPrev;
    }
}

// Takes no lock; a caller walking the list needs to hold TextureListLock throughout.
NiTexture* NiTexture::GetListHead()
{
    return s_pkListHead;
}

void NiTexture::SetRendererData(RendererData* data)
{
    // Passing the current pointer again must not delete the data being kept.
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
