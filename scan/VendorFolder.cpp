// The vendor folder of an installation base.
#include "scan/VendorFolder.h"

#include <cwchar>

// Cuts the fixed ending off by length and exact, case-sensitive comparison; an ending with nothing
// before it gives an empty result.
CString VendorFolderOf(const CString& installBase)
{
    static const wchar_t ending[] = L"\\VELTOR\\InstallShell";
    const int endingLength = static_cast<int>(wcslen(ending));
    const int keep = installBase.GetLength() - endingLength;
    if (keep <= 0 || installBase.Mid(keep) != ending)
        return CString();
    return installBase.Left(keep);
}
