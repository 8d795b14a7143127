// The module's four exported entry points, with C linkage, in the host's
// argument order. Errors of DBSyncXE and SetEmpresa reach the host as C++
// exceptions; the other two show or swallow their own.
#include "entry/EntryPoints.h"

#define ORVEX_EXPORT extern "C" __attribute__((visibility("default")))

ORVEX_EXPORT void DBSyncXE(void * /*hostData*/, void * /*hostData*/, const char *connectionText)
{
    orvex::entry::DBSyncXE(connectionText);
}

ORVEX_EXPORT void SetEmpresa(double empresa)
{
    orvex::entry::SetEmpresa(empresa);
}

ORVEX_EXPORT void Ex_F_Telemarketing(void * /*hostData*/, bool modal)
{
    orvex::entry::Ex_F_Telemarketing(modal);
}

ORVEX_EXPORT void LibExit()
{
    orvex::entry::LibExit();
}
