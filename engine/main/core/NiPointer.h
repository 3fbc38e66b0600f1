/*
 * Raises the object's reference count when it takes hold of it and drops the count when it lets
 * go, which may delete the object. Copying adds a reference, moving hands over the existing one,
 * and conversion to T* gives a raw pointer without one.
 */
#pragma once
// Smart pointer holding one reference on an NiRefObject-derived object.
#include <cstddef>
#include <utility>

template <class T> class NiPointer
{
public:
    NiPointer(T* object = nullptr) : m_pObject(object)
    {
        if (m_pObject)
        {
            m_pObject->IncRefCount();
        }
    }
    NiPointer(const NiPointer& other) : NiPointer(other.m_pObject) {}
    // The source is left null, so its destructor does not release the reference that moved here.
    NiPointer(NiPointer&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    template <class U> NiPointer(const NiPointer<U>& other) : NiPointer(other.Get()) {}
    ~NiPointer()
    {
        if (m_pObject)
        {
            m_pObject->DecRefCount();
        }
    }

    NiPointer& operator=(const NiPointer& other)
    {
        AssignFrom(other);
        return *this;
    }
    NiPointer& operator=(NiPointer&& other) noexcept
    {
        if (this != &other)
        {
            T* old = m_pObject;
            m_pObject = std::exchange(other.m_pObject, nullptr);
            if (old)
            {
                old->DecRefCount();
            }
        }
        return *this;
    }
    NiPointer& operator=(T* object)
    {
        Assign(object);
        return *this;
    }

    // Assigning the held object changes nothing, so self-assignment never deletes it.
    void Assign(T* object)
    {
        if (object == m_pObject)
        {
            return;
        }
        // The new object is raised before the old one is released, since the old one may be all
        // that keeps the new one alive. The member changes before the release too, so a destructor
        // that reaches back here finds the new value.
        if (object)
        {
            object->IncRefCount();
        }
        T* old = m_pObject;
        m_pObject = object;
        if (old)
        {
            old->DecRefCount();
        }
    }

    // The same rule for a smart pointer as the source: holding its object already changes nothing.
    template <class U> void AssignFrom(const NiPointer<U>& other) { Assign(other.Get()); }

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    operator T*() const { return m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

private:
    T* m_pObject;
};
