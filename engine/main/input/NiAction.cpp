/*
 * Keeps the actions in a vector of owned slots; removal empties a slot without erasing it, so
 * indices handed out earlier stay valid.
 */
#include "engine/main/input/NiAction.h"

std::uint32_t NiActionMap::AddAction(const NiAction& action)
{
    m_kActions.push_back(std::make_unique<NiAction>(action));
    return static_cast<std::uint32_t>(m_kActions.size() - 1);
}

void NiActionMap::RemoveAction(std::uint32_t index)
{
    if (index < m_kActions.size())
    {
        m_kActions[index].reset();
    }
}

NiAction* NiActionMap::GetAction(std::uint32_t index) const
{
    return index < m_kActions.size() ? m_kActions[index].get() : nullptr;
}
