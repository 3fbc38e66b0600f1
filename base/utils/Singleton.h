#pragma once
// The shutdown registry and the accessor pattern of every framework and game system.
// An accessor (written in capitals: ERROR, EVENTSYSTEM, ...) creates its object on first call
// and registers a destroyer; DestroySingletons destroys what is left, newest first. Every
// singleton's destructor calls ReleaseSingleton, so one deleted early is not deleted twice.
#include "base/utils/BadAllocation.h"
#include "base/utils/Callback.h"

#include <cstddef>
#include <cstdlib>
#include <new>

constexpr std::size_t kMaxSingletons = 255;

// Takes ownership of the destroyer when it stores it; a duplicate or a full table leaves the
// destroyer with the caller (RegisterSingleton then returns false).
bool RegisterSingleton(const void* object, Callback<void>* destroyer);
void UnregisterSingleton(const void* object);
// Newest first; the table is empty again afterwards unless a destructor made a new singleton.
void DestroySingletons();

// Used count of the registry (entries filled since it was last emptied); for tests and reports.
std::size_t RegisteredSingletonSlots();

// Marks a singleton left alive at process exit as kept on purpose, so that a leak checker does
// not report it or what it owns (does nothing in builds without one).
void KeepSingletonAtExit(const void* object);

// Per-class instance pointer.
template <class T> struct SingletonInstance
{
    static inline T* pointer = nullptr;
};

// Destroys a singleton made by AccessSingleton: runs its destructor and frees its memory.
// Reads everything it needs before the destructor runs, which frees this destroyer.
template <class T> class SingletonDestroyer : public Callback<void>
{
public:
    explicit SingletonDestroyer(T* object) : m_object(object) {}
    void Invoke() override { Destroy(m_object); }
    void Execute() override { Destroy(m_object); }

    static void Destroy(T* object)
    {
        if (object)
        {
            object->~T();
            ::operator delete(object);
        }
    }

private:
    T* m_object;
};

// At process exit, a singleton still alive is unregistered but not destroyed: static
// destruction runs in no order the systems could rely on, so one destroyed here could still be
// reached from another's destructor.
template <class T> struct SingletonExitHolder
{
    ~SingletonExitHolder()
    {
        if (T* object = SingletonInstance<T>::pointer)
        {
            KeepSingletonAtExit(object);
            UnregisterSingleton(object);
            SingletonInstance<T>::pointer = nullptr;
        }
    }
};

template <class T> T* AccessSingleton()
{
    static SingletonExitHolder<T> holder;
    if (T* object = SingletonInstance<T>::pointer)
    {
        return object;
    }
    // The storage of a plain new: a screen singleton is also a GUI child, which its container
    // frees with delete.
    void* memory = ::operator new(sizeof(T), std::nothrow);
    if (!memory)
    {
        ThrowBadAllocation();
    }
    T* object = nullptr;
    try
    {
        object = new (memory) T();
    }
    catch (...)
    {
        ::operator delete(memory);
        throw;
    }
    SingletonInstance<T>::pointer = object;
    auto* destroyer = NewCallback<SingletonDestroyer<T>>(object);
    if (!RegisterSingleton(object, destroyer))
    {
        FreeCallback(destroyer);
    }
    return object;
}

// Called at the end of every singleton destructor.
template <class T> void ReleaseSingleton(T* object)
{
    UnregisterSingleton(object);
    if (SingletonInstance<T>::pointer == object)
    {
        SingletonInstance<T>::pointer = nullptr;
    }
}

// Deletes a singleton directly (a system's own shutdown step); the registry then skips it.
template <class T> void DeleteSingleton()
{
    SingletonDestroyer<T>::Destroy(SingletonInstance<T>::pointer);
}

template <class T> bool SingletonExists()
{
    return SingletonInstance<T>::pointer != nullptr;
}
