#pragma once
// A minimal singleton that only carries the application's input-active flag.
class InputSystemImpl
{
public:
    InputSystemImpl();
    virtual ~InputSystemImpl();
    bool active = false;
};

InputSystemImpl* INPUTSYSTEM();
