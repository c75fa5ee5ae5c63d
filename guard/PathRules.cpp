// Path texts as the program accepts them for deletion: absolute and local, read as written.
#include "guard/PathRules.h"

#include "host/base/DrivePath.h"

#include <windows.h>

#include <cwchar>


namespace
{


// Characters that Windows does not allow in names or reads as something else:
// a stream (":"), wildcards, redirections, "/" as a separator, control characters.
bool IsRefusedInName(wchar_t ch)
{
    return ch < 0x20 || wcschr(L"<>:\"/|?*", ch) != nullptr;
}

} // namespace

bool IsAbsoluteLocalPath(const CString& path)
{
    const int length = path.GetLength();
    if (length < 4 || !IsDrivePath(path))
        return false;
    int componentStart = 3;
    for (int i = 3; i <= length; ++i)
    {
        if (i < length && IsRefusedInName(path[i]))
            return false;
        if (i < length && path[i] != L'\\')
            continue;
        const int componentLength = i - componentStart;
        if (componentLength == 0)
            return i == length && i > 4;  // one trailing backslash is allowed
        // Win32 drops a trailing dot or space: "C:\\Windows." names the Windows folder.
        // This also refuses "." and "..".
        const wchar_t last = path[i - 1];
        if (last == L'.' || last == L' ')
            return false;
        componentStart = i + 1;
    }
    return true;
}
