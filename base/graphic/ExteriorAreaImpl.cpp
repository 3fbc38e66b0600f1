#include "base/graphic/ExteriorAreaImpl.h"

#include "base/utils/Singleton.h"

CExteriorAreaImpl* EXTERIORAREA()
{
    return AccessSingleton<CExteriorAreaImpl>();
}

CExteriorAreaImpl::~CExteriorAreaImpl()
{
    ReleaseSingleton(this);
}
