#pragma once
// The level editor's tool dialogs: 22 slots, each empty or holding an open dialog (slot 5 the
// animation dialog, 16 the object-set editor). So far the slots, closing and the window the
// dialogs belong to; the dialogs themselves come with the editor tools.
#include "platform/win32/Win32Types.h"

#include <array>
#include <cstddef>
#include <memory>

// What a slot holds; the editor tools derive their dialogs from it.
class EditorDialog
{
public:
    EditorDialog() = default;
    virtual ~EditorDialog();
    EditorDialog(const EditorDialog&) = delete;
    EditorDialog& operator=(const EditorDialog&) = delete;

    // Every tick while the dialog is open; the animation dialog applies its animation here. A
    // dialog without per-tick work leaves it as it is.
    virtual void Update() {}
};

class DialogSystem
{
public:
    static constexpr std::size_t kSlotCount = 22;
    static constexpr std::size_t kAnimationDialogSlot = 5;
    static constexpr std::size_t kObjectSetEditorSlot = 16;

    DialogSystem() = default;
    virtual ~DialogSystem();
    DialogSystem(const DialogSystem&) = delete;
    DialogSystem& operator=(const DialogSystem&) = delete;

    // The main window and instance the dialogs are made for.
    void SetWindow(HWND window, HINSTANCE instance)
    {
        m_window = window;
        m_instance = instance;
    }
    HWND GetWindow() const { return m_window; }
    HINSTANCE GetInstance() const { return m_instance; }

    // Puts the dialog into the slot, closing the one it held; false (dialog dropped) for a slot
    // index out of range.
    bool OpenDialog(std::size_t index, std::unique_ptr<EditorDialog> dialog);
    // Closes the slot's dialog; an empty slot or an index out of range does nothing.
    void CloseDialog(std::size_t index);
    EditorDialog* GetDialog(std::size_t index) const;
    bool IsAnyDialogOpen() const;

private:
    std::array<std::unique_ptr<EditorDialog>, kSlotCount> m_slots;
    HWND m_window = nullptr;
    HINSTANCE m_instance = nullptr;
};

DialogSystem* DIALOGSYSTEM();
