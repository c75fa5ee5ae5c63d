#include "scan/FolderGuard.h"

#include "host/FolderProbes.h"
#include "scan/PathRules.h"

bool IsDeletableFolder(const CString& path)
{
    if (!IsAbsoluteLocalPath(path))
        return false;
    const CString expanded = ExpandShortNames(path);
    if (!IsAbsoluteLocalPath(expanded))
        return false;
    if (IsProtectedFolder(expanded, ReadProtectedFolders()))
        return false;
    return !PassesThroughLink(expanded);
}
