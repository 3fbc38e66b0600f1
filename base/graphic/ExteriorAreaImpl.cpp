/*
 * Tracks which exterior is shown and the terrain grid size it stands on. Reload must find a
 * terrain before SetExterior can accept a name.
 */
#include "base/graphic/ExteriorAreaImpl.h"

#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"

CExteriorAreaImpl* EXTERIORAREA()
{
    return AccessSingleton<CExteriorAreaImpl>();
}

CExteriorAreaImpl::~CExteriorAreaImpl()
{
    ReleaseSingleton(this);
}

bool CExteriorAreaImpl::Initialize(const NiColorA& ambient)
{
    m_Ambient = ambient;
    m_Initialised = true;
    return true;
}

void CExteriorAreaImpl::Release()
{
    m_GeometryPoints = 0;
    m_CurrentExterior.clear();
    m_Initialised = false;
}

void CExteriorAreaImpl::Reload()
{
    // TERRAIN() is called only when the singleton exists; otherwise the count becomes 0 and
    // HasGeometry() is false.
    m_GeometryPoints = SingletonExists<TerrainImpl>() ? TERRAIN()->GetNumGridPoints() : 0;
}

bool CExteriorAreaImpl::SetExterior(const std::wstring& name)
{
    if (name.empty() || name == m_CurrentExterior || !HasGeometry())
    {
        return false;
    }
    m_CurrentExterior = name;
    return true;
}
