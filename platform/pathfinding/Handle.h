#pragma once
// Every object the library hands out is a Handle registered with the library. A released handle
// is deleted; releaseEverything turns every live handle into a dead one (its contents dropped)
// that answers harmlessly until its owner releases it.
namespace pathfinding
{
class LibraryImpl;

class Handle
{
public:
    explicit Handle(LibraryImpl* library);
    virtual ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool Alive() const { return m_alive; }
    LibraryImpl* Library() const { return m_library; }

    // Drops the contents without touching any other handle (everything dies together).
    virtual void Kill() = 0;
    // A handle its owner has already released (kept only for its users) is deleted outright by
    // releaseEverything, as nobody will release it again.
    virtual bool Orphaned() const { return false; }
    void MarkDead() { m_alive = false; }

protected:
    // Deletes a dead handle, or runs `detach` (which may touch others) and deletes a live one.
    template <class F> void ReleaseWith(F detach)
    {
        if (m_alive)
        {
            detach();
        }
        Destroy();
    }
    void Destroy();

private:
    LibraryImpl* m_library;
    bool m_alive = true;
};
} // namespace pathfinding
