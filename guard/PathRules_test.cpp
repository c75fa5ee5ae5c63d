// Which path texts the program accepts as absolute local paths.
#include "guard/PathRules.h"

#include <gtest/gtest.h>

TEST(PathRules, AbsoluteLocalPathShapes)
{
    struct { const wchar_t* path; bool accepted; } const rows[] = {
        { L"C:\\VELTOR", true },
        { L"d:\\Apps\\VELTOR 4.8", true },
        { L"C:\\Apps\\VELTOR\\", true },
        { L"C:\\", false },                      // a drive root
        { L"C:", false },
        { L"C:VELTOR", false },                  // relative to the drive's current folder
        { L"\\VELTOR", false },                  // relative to the current drive
        { L"..\\x", false },
        { L"VELTOR", false },
        { L"C:\\Apps\\..\\Windows", false },
        { L"C:\\Apps\\.\\VELTOR", false },
        { L"C:\\Apps\\\\VELTOR", false },        // an empty component
        { L"C:\\Apps/VELTOR", false },
        { L"\\\\server\\share\\VELTOR", false },  // UNC
        { L"\\\\?\\C:\\VELTOR", false },
        { L"\\\\.\\C:\\VELTOR", false },
        { L"1:\\VELTOR", false },
        { L"", false },
        // Texts that Windows rewrites or reads as something else.
        { L"C:\\windows.", false },                  // a trailing dot is dropped: the Windows folder
        { L"C:\\windows.\\VELTOR", false },          // a dot ending a middle component
        { L"C:\\Program Files (x86) ", false },      // a trailing space is dropped too
        { L"C:\\users \\Public", false },
        { L"C:\\PROGRA~1.\\VELTOR", false },         // a short name with a dot
        { L"C:\\VELTOR Test\\Tree:stream", false },  // an alternate data stream
        { L"C:\\VELTOR Test\\a*", false },           // reserved characters
        { L"C:\\VELTOR Test\\a?", false },
        { L"C:\\VELTOR Test\\a<b", false },
        { L"C:\\VELTOR Test\\a>b", false },
        { L"C:\\VELTOR Test\\a|b", false },
        { L"C:\\VELTOR Test\\a\"b", false },
        { L"C:\\VELTOR Test\\a\tb", false },         // control characters
        { L"C:\\VELTOR Test\\a\x01", false },
        { L"C:\\VELTOR 4.8\\.config", true },         // dots elsewhere are ordinary
        { L"C:\\VELTOR Test\\ lead", true },          // so is a leading space
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(row.accepted, IsAbsoluteLocalPath(row.path));
    }
}
