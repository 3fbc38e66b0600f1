#pragma once
// The framework's callback family: small heap objects that hold a free function, or an object
// with one of its member functions, behind an abstract base of the call signature. Holders only
// see the base. Callbacks are created with NewCallback (run-time library memory) and released
// by their owner with FreeCallback, without a destructor call: they hold no resources.
#include "base/utils/BadAllocation.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

template <class R> class Callback
{
public:
    // Through the base nothing is ever equal, not even the same object.
    virtual bool IsEqual(const Callback&) const { return false; }
    virtual R Invoke() = 0;
    virtual R Execute() = 0;
};

template <class R, class P1> class Callback1Param
{
public:
    virtual bool IsEqual(const Callback1Param&) const { return false; }
    virtual R Invoke(P1 a) = 0;
    virtual R Execute(P1 a) = 0;
};

template <class R, class P1, class P2> class Callback2Param
{
public:
    virtual R Invoke(P1 a, P2 b) = 0;
    virtual R Execute(P1 a, P2 b) = 0;
};

template <class C, class R> class MethodCallback : public Callback<R>
{
public:
    using Method = R (C::*)();
    MethodCallback(C* object, Method method) : m_object(object), m_method(method) {}
    using Callback<R>::IsEqual;
    // The call is the last thing done: the member may free this very callback.
    R Invoke() override { return (m_object->*m_method)(); }
    R Execute() override { return (m_object->*m_method)(); }
    virtual bool IsEqual(const MethodCallback& other) const
    {
        return m_object == other.m_object && m_method == other.m_method;
    }

private:
    C* m_object;
    Method m_method;
};

template <class C, class R> class MethodCallbackConst : public Callback<R>
{
public:
    using Method = R (C::*)() const;
    MethodCallbackConst(const C* object, Method method) : m_object(object), m_method(method) {}
    R Invoke() override { return (m_object->*m_method)(); }
    R Execute() override { return (m_object->*m_method)(); }

private:
    const C* m_object;
    Method m_method;
};

template <class C, class R, class P1> class MethodCallback1Param : public Callback1Param<R, P1>
{
public:
    using Method = R (C::*)(P1);
    MethodCallback1Param(C* object, Method method) : m_object(object), m_method(method) {}
    using Callback1Param<R, P1>::IsEqual;
    R Invoke(P1 a) override { return (m_object->*m_method)(std::forward<P1>(a)); }
    R Execute(P1 a) override { return (m_object->*m_method)(std::forward<P1>(a)); }
    virtual bool IsEqual(const MethodCallback1Param& other) const
    {
        return m_object == other.m_object && m_method == other.m_method;
    }

private:
    C* m_object;
    Method m_method;
};

template <class C, class R, class P1, class P2> class MethodCallback2Param : public Callback2Param<R, P1, P2>
{
public:
    using Method = R (C::*)(P1, P2);
    MethodCallback2Param(C* object, Method method) : m_object(object), m_method(method) {}
    R Invoke(P1 a, P2 b) override { return (m_object->*m_method)(std::forward<P1>(a), std::forward<P2>(b)); }
    R Execute(P1 a, P2 b) override { return (m_object->*m_method)(std::forward<P1>(a), std::forward<P2>(b)); }

private:
    C* m_object;
    Method m_method;
};

template <class R, class P1> class FunctionCallback1Param : public Callback1Param<R, P1>
{
public:
    using Function = R (*)(P1);
    explicit FunctionCallback1Param(Function function) : m_function(function) {}
    using Callback1Param<R, P1>::IsEqual;
    R Invoke(P1 a) override { return m_function(std::forward<P1>(a)); }
    R Execute(P1 a) override { return m_function(std::forward<P1>(a)); }
    virtual bool IsEqual(const FunctionCallback1Param& other) const { return m_function == other.m_function; }

private:
    Function m_function;
};

template <class R, class P1, class P2> class FunctionCallback2Param : public Callback2Param<R, P1, P2>
{
public:
    using Function = R (*)(P1, P2);
    explicit FunctionCallback2Param(Function function) : m_function(function) {}
    R Invoke(P1 a, P2 b) override { return m_function(std::forward<P1>(a), std::forward<P2>(b)); }
    R Execute(P1 a, P2 b) override { return m_function(std::forward<P1>(a), std::forward<P2>(b)); }

private:
    Function m_function;
};

// Allocates a callback in run-time library memory; throws BadAllocation on failure.
template <class T, class... Args> T* NewCallback(Args&&... args)
{
    void* memory = AllocateOrThrow(sizeof(T));
    return new (memory) T(std::forward<Args>(args)...);
}

// Releases a callback made by NewCallback (no destructor runs; callbacks own nothing).
inline void FreeCallback(const void* callback)
{
    std::free(const_cast<void*>(callback));
}

// Owns a callback made by NewCallback and frees it with FreeCallback.
struct CallbackFree
{
    void operator()(const void* callback) const { FreeCallback(callback); }
};
template <class T> using OwnedCallback = std::unique_ptr<T, CallbackFree>;
