// The vendor folder of an installation base path.
#include "scan/VendorFolder.h"

#include <gtest/gtest.h>

TEST(VendorFolder, InstallationBaseWithoutItsEnding)
{
    struct { const wchar_t* base; const wchar_t* vendor; } const rows[] = {
        { L"C:\\ProgramData\\Dravenhal\\VELTOR\\InstallShell", L"C:\\ProgramData\\Dravenhal" },
        { L"C:\\ProgramData\\Tesamir\\VELTOR\\InstallShell", L"C:\\ProgramData\\Tesamir" },
        // An application-data folder whose own name holds "VELTOR" keeps it.
        { L"C:\\VELTOR Data\\Dravenhal\\VELTOR\\InstallShell", L"C:\\VELTOR Data\\Dravenhal" },
        { L"\\VELTOR\\InstallShell", L"" },           // nothing left in front
        { L"C:\\ProgramData\\Dravenhal\\VELTOR", L"" },  // not an installation base
        { L"C:\\ProgramData\\Dravenhal\\veltor\\installshell", L"" },
        { L"", L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.base);
        EXPECT_STREQ(row.vendor, VendorFolderOf(row.base));
    }
}
