// A volume named by its own name, placed at its drive letter.
#include "guard/VolumePaths.h"

#include <cwchar>

#include "host/base/DrivePath.h"

bool SplitVolumePath(const CString& text, CString& volume, CString& rest)
{
    static const wchar_t kVolume[] = L"Volume{";
    const int prefix = 4;  // "\\?\" or "\??\"
    const bool deviceForm = text.GetLength() > prefix && text[0] == L'\\' && text[3] == L'\\' &&
                            ((text[1] == L'\\' && text[2] == L'?') || (text[1] == L'?' && text[2] == L'?'));
    if (!deviceForm || wcsncmp(text.GetString() + prefix, kVolume, wcslen(kVolume)) != 0)
        return false;
    const int close = text.Find(L"}", prefix);
    if (close < 0)
        return false;
    volume = L"\\\\?\\" + text.Mid(prefix).Left(close + 1 - prefix) + L"\\";
    if (close + 1 == text.GetLength())
        rest = CString();
    else if (text[close + 1] == L'\\')
        rest = text.Mid(close + 2);
    else
        return false;
    // Reached with an empty rest both for a bare name and for one ending in a backslash.
    return true;
}

Answer<CString> JudgeVolumePaths(const Answer<CStringArray>& mountedAt)
{
    if (!mountedAt.Found())
        return Answer<CString>::Unknown();
    const CStringArray& paths = mountedAt.Value();
    for (int i = 0; i < paths.GetSize(); ++i)
    {
        const CString& path = paths[i];
        // Exactly three characters means a drive's root; "D:\Mount\" is passed over. The first
        // root listed wins.
        if (path.GetLength() == 3 && IsDrivePath(path))
            return Answer<CString>::Of(path);
    }
    return Answer<CString>::None();
}
