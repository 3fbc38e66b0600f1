// The single-instance rule: a named mutex (the program's title) held for the whole run.
#include "base/Application/Application.h"
#include "base/utils/PathHelpers.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/Mutex.h"

bool Application::CheckSingleInstance()
{
    if (m_instanceMutex)
    {
        return true;
    }
    m_instanceMutex = CreateMutexW(nullptr, FALSE, GetExecutableTitle().c_str());
    return !(m_instanceMutex && GetLastError() == ERROR_ALREADY_EXISTS);
}

void Application::ReleaseInstanceMutex()
{
    if (m_instanceMutex)
    {
        CloseHandle(m_instanceMutex);
        m_instanceMutex = nullptr;
    }
}
