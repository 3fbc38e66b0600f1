#pragma once
// A recursive lock that also tells who holds it and how deeply: the renderer's geometry and
// texture locks. The owner is the default thread id while the lock is free.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class RendererLock
{
public:
    void Lock();
    void Unlock();

    std::thread::id GetOwner() const { return m_kOwner.load(std::memory_order_relaxed); }
    // Only meaningful to the owning thread.
    std::uint32_t GetDepth() const { return m_uiDepth; }

private:
    std::recursive_mutex m_kMutex;
    std::atomic<std::thread::id> m_kOwner{};
    std::uint32_t m_uiDepth = 0;
};

// Holds the lock for one scope, so every path out of it releases the lock.
class RendererLockGuard
{
public:
    explicit RendererLockGuard(RendererLock& lock) : m_kLock(lock) { m_kLock.Lock(); }
    ~RendererLockGuard() { m_kLock.Unlock(); }
    RendererLockGuard(const RendererLockGuard&) = delete;
    RendererLockGuard& operator=(const RendererLockGuard&) = delete;

private:
    RendererLock& m_kLock;
};
