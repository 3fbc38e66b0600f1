#pragma once
#include <new>

// The allocation failure the framework throws: a standard bad_alloc whose text is
// "bad allocation", which the program entry shows in its message box.
class BadAllocation : public std::bad_alloc
{
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

[[noreturn]] void ThrowBadAllocation();
// malloc that throws BadAllocation instead of returning null.
void* AllocateOrThrow(std::size_t size);
