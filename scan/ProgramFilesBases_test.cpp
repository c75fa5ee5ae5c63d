// The program-files folders for a 32-bit and a 64-bit host.
#include "scan/ProgramFilesBases.h"

#include <gtest/gtest.h>

TEST(ProgramFilesBases, FromTheFolderTheShellReports)
{
    struct { const wchar_t* reported; const wchar_t* x86; const wchar_t* native; } const rows[] = {
        { L"C:\\Program Files (x86)", L"C:\\Program Files (x86)", L"C:\\Program Files" },  // 32-bit program, 64-bit host
        { L"C:\\Program Files", L"C:\\Program Files (x86)", L"C:\\Program Files" },        // x86 host, or a 64-bit program
        { L"D:\\Apps (x86)", L"D:\\Apps (x86)", L"D:\\Apps" },
        { L"C:\\x86apps", L"C:\\x86apps", L"" },          // "x86" without " (x86)": no native folder
        { L"C:\\Program Files (X86)", L"C:\\Program Files (X86) (x86)", L"C:\\Program Files (X86)" },  // the test is case-sensitive
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.reported);
        const ProgramFilesBases bases = ChooseProgramFilesBases(row.reported);
        EXPECT_STREQ(row.x86, bases.x86);
        EXPECT_STREQ(row.native, bases.native);
    }
}
