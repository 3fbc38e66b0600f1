/*
 * Hands out the shared input flag object, which gives up its singleton place when destroyed.
 */
#include "base/Application/InputSystemImpl.h"

#include "base/utils/Singleton.h"

InputSystemImpl* INPUTSYSTEM()
{
    return AccessSingleton<InputSystemImpl>();
}

InputSystemImpl::InputSystemImpl() = default;

InputSystemImpl::~InputSystemImpl()
{
    ReleaseSingleton(this);
}
