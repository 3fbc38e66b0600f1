#pragma once
// The identifiers of the GUI: component kinds, GUI events, controller kinds and controller events.
// They are only ever compared within their own kind (never stored, sent or shown), so values of
// different kinds may be equal. They are fixed here rather than numbered while static data is
// initialised, whose order across files C++ leaves open. Kind numbers 0 and 1 are left to the
// game's developer icon button and spin control, which declare them; 2, 25 and 26 are never used.
#include <cstdint>

namespace gui
{
using GuiTypeId = std::int32_t;
using GuiEventId = std::int32_t;
using GuiControllerTypeId = std::int32_t;
using GuiControllerEventId = std::int32_t;

// Component kinds (the `typeId` a component is built with).
inline constexpr GuiTypeId GuiTypeLoadBar = 3;
// Containers, layers, game screens and the plain containers the game makes.
inline constexpr GuiTypeId GuiTypeContainer = 4;
inline constexpr GuiTypeId GuiTypePicture = 5;
inline constexpr GuiTypeId GuiTypeText = 6;
inline constexpr GuiTypeId GuiTypeScrollableContainer = 7;
inline constexpr GuiTypeId GuiTypeButton = 8;
inline constexpr GuiTypeId GuiTypeConsole = 9;
inline constexpr GuiTypeId GuiTypeMessageBox = 10;
inline constexpr GuiTypeId GuiTypeAnimation = 11;
inline constexpr GuiTypeId GuiTypeAnimButton = 12;
inline constexpr GuiTypeId GuiTypeRadiobutton = 13;
inline constexpr GuiTypeId GuiTypeLifeBar = 14;
inline constexpr GuiTypeId GuiTypeScrollBar = 15;
inline constexpr GuiTypeId GuiTypeEditText = 16;
inline constexpr GuiTypeId GuiTypeSlider = 17;
inline constexpr GuiTypeId GuiTypeCountdown = 18;
inline constexpr GuiTypeId GuiTypeLoadSave = 19;
inline constexpr GuiTypeId GuiTypeTestContainer = 20;
inline constexpr GuiTypeId GuiTypeTextEditDialog = 21;
// Windows, the object browser's windows included.
inline constexpr GuiTypeId GuiTypeWindow = 22;
inline constexpr GuiTypeId GuiTypeBox = 23;
inline constexpr GuiTypeId GuiTypeCheckbox = 24;
inline constexpr GuiTypeId GuiTypeComboBox = 27;

// GUI events. State steps queue theirs (Component::PostEvent); value changes fire at once.
// A scroll bar fires event 0 on every move of its position, so listeners for 0 on a scroll bar
// also run when it is shown.
inline constexpr GuiEventId GuiEventShow = 0;
inline constexpr GuiEventId GuiEventShowFinished = 1;
inline constexpr GuiEventId GuiEventHide = 2;
inline constexpr GuiEventId GuiEventHideFinished = 3;
inline constexpr GuiEventId GuiEventMouseEnter = 4;
inline constexpr GuiEventId GuiEventMouseEnterFinished = 5;
inline constexpr GuiEventId GuiEventMouseOver = 6;
inline constexpr GuiEventId GuiEventMouseDrag = 7;
inline constexpr GuiEventId GuiEventMouseLeave = 8;
inline constexpr GuiEventId GuiEventMouseLeaveFinished = 9;
inline constexpr GuiEventId GuiEventMousePressL = 10;
inline constexpr GuiEventId GuiEventMouseReleaseL = 11;
inline constexpr GuiEventId GuiEventMouseDoubleClickL = 12;
inline constexpr GuiEventId GuiEventKeyPress = 13;
inline constexpr GuiEventId GuiEventKeyRelease = 14;
inline constexpr GuiEventId GuiEventActivate = 15;
inline constexpr GuiEventId GuiEventActivateFinished = 16;
inline constexpr GuiEventId GuiEventDeactivate = 17;
inline constexpr GuiEventId GuiEventDeactivateFinished = 18;
inline constexpr GuiEventId GuiEventMousePressR = 19;
inline constexpr GuiEventId GuiEventMouseReleaseR = 20;
inline constexpr GuiEventId GuiEventMouseDoubleClickR = 21;
inline constexpr GuiEventId GuiEventClicked = 22;
inline constexpr GuiEventId GuiEventMessageBoxButton1 = 23;
inline constexpr GuiEventId GuiEventMessageBoxButton2 = 24;
inline constexpr GuiEventId GuiEventMessageBoxButton3 = 25;
inline constexpr GuiEventId GuiEventRadiobuttonToggled = 26;
inline constexpr GuiEventId GuiEventEditConfirmed = 27;
inline constexpr GuiEventId GuiEventEditChanged = 28;
inline constexpr GuiEventId GuiEventEditCancelled = 29;
inline constexpr GuiEventId GuiEventSliderChanged = 30;
inline constexpr GuiEventId GuiEventSliderPageUp = 31;
inline constexpr GuiEventId GuiEventSliderPageDown = 32;
inline constexpr GuiEventId GuiEventCountdownFinished = 33;
inline constexpr GuiEventId GuiEventLoadSelected = 34;
inline constexpr GuiEventId GuiEventSaveSelected = 35;
inline constexpr GuiEventId GuiEventBrowserFolderSelected = 36;
inline constexpr GuiEventId GuiEventBrowserObjectSelected = 37;

// Controller kinds.
inline constexpr GuiControllerTypeId GuiControllerTypeSirenColor = 0;
inline constexpr GuiControllerTypeId GuiControllerTypeSetColor = 1;
inline constexpr GuiControllerTypeId GuiControllerTypeSetUVPosSize = 2;
inline constexpr GuiControllerTypeId GuiControllerTypeSirenPosSize = 3;
inline constexpr GuiControllerTypeId GuiControllerTypeWait = 4;

// Controller events, fired by a controller on its own handler lists.
// A siren ends a half period (either direction).
inline constexpr GuiControllerEventId GuiControllerEventSirenTurn = 0;
// After the turn event: the forward or the backward half period ended.
inline constexpr GuiControllerEventId GuiControllerEventSirenForwardDone = 1;
inline constexpr GuiControllerEventId GuiControllerEventSirenBackDone = 2;
// A set controller (a wait included) reached its target.
inline constexpr GuiControllerEventId GuiControllerEventFinished = 3;

// The text folder name that means "show the texts as they are" (message boxes, text dialogs).
inline constexpr wchar_t GuiNoTranslation[] = L"notrans";
} // namespace gui
