#pragma once
// The last step of every binder: the handler goes to the control that was made, or is freed when
// none was (the binder owns it from the call on).
#include "base/utils/Callback.h"

template <class Control, class Handler, class Attach>
bool AttachOrFree(Control* control, Handler* callback, Attach attach)
{
    if (!control)
    {
        if (callback)
        {
            FreeCallback(callback);
        }
        return false;
    }
    if (callback)
    {
        attach(control, callback);
    }
    return true;
}
