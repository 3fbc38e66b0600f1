/*
 * Owns the editor's open dialogs in a fixed row of slots; each access checks the index first, so
 * one out of range never touches the array.
 */
#include "game/screens/DialogSystem.h"

#include "base/utils/Singleton.h"

#include <algorithm>

EditorDialog::~EditorDialog() = default;

DialogSystem::~DialogSystem()
{
    ReleaseSingleton(this);
}

bool DialogSystem::OpenDialog(std::size_t index, std::unique_ptr<EditorDialog> dialog)
{
    if (index >= kSlotCount)
    {
        return false;
    }
    // The move destroys the dialog the slot held before; a null dialog empties the slot and still
    // returns true.
    m_slots[index] = std::move(dialog);
    return true;
}

void DialogSystem::CloseDialog(std::size_t index)
{
    if (index < kSlotCount)
    {
        m_slots[index].reset();
    }
}

EditorDialog* DialogSystem::GetDialog(std::size_t index) const
{
    return index < kSlotCount ? m_slots[index].get() : nullptr;
}

bool DialogSystem::IsAnyDialogOpen() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const auto& slot) { return slot != nullptr; });
}

DialogSystem* DIALOGSYSTEM()
{
    return AccessSingleton<DialogSystem>();
}
