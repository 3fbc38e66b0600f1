#pragma once
// The singleton form every game screen follows: the accessor makes the screen on first call and
// enters it in the shutdown registry ("bad allocation" when memory runs out); it never
// initialises it. The destructor leaves the shutdown registry and clears the accessor's pointer
// before the screen base leaves the screen registry.
#include "base/utils/Singleton.h"
#include "game/screens/GuiAppContainer.h"

// Base: the screen base, or a shared base of several screens deriving from it (taking the screen
// base's constructor arguments).
template <class T, class Base = GuiAppContainer> class GuiScreen : public Base
{
public:
    ~GuiScreen() override
    {
        // The registry knows the screen by its T pointer, which differs from this one when T has
        // a base ahead of the screen base; compare through the upcast, which needs no T alive.
        T* instance = SingletonInstance<T>::pointer;
        if (instance && static_cast<GuiScreen<T, Base>*>(instance) == this)
        {
            UnregisterSingleton(instance);
            SingletonInstance<T>::pointer = nullptr;
        }
    }

    static T* Access() { return AccessSingleton<T>(); }

protected:
    explicit GuiScreen(const std::wstring& layerName) : Base(nullptr, layerName, gui::GuiTypeContainer) {}
};
