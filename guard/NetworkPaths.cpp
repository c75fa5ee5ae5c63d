// Network paths read as Win32 reads them, and placed through this machine's shares and drive records.
#include "guard/NetworkPaths.h"

#include <cwchar>

#include <lm.h>

#include "host/base/DrivePath.h"
#include "host/base/NameCompare.h"

namespace
{

bool StartsWithIgnoringCase(const CString& text, const wchar_t* prefix)
{
    const int length = static_cast<int>(wcslen(prefix));
    return text.GetLength() >= length && EqualIgnoringCase(text, length, prefix, length);
}

bool SameName(const CString& a, const CString& b)
{
    // A name with a trailing dot is the same fully qualified name.
    const int aLength = a.GetLength() - (a.GetLength() > 1 && a[a.GetLength() - 1] == L'.' ? 1 : 0);
    const int bLength = b.GetLength() - (b.GetLength() > 1 && b[b.GetLength() - 1] == L'.' ? 1 : 0);
    return aLength > 0 && EqualIgnoringCase(a, aLength, b, bLength);
}

} // namespace

bool SplitNetworkPath(const CString& text, NetworkPath& path)
{
    int start = 0;
    if (StartsWithIgnoringCase(text, L"\\\\?\\UNC\\") || StartsWithIgnoringCase(text, L"\\\\.\\UNC\\") ||
        StartsWithIgnoringCase(text, L"\\??\\UNC\\"))
        start = 8;
    else if (text.GetLength() > 2 && text[0] == L'\\' && text[1] == L'\\' && text[2] != L'?' && text[2] != L'.' &&
             text[2] != L'\\')
        start = 2;
    else
        return false;
    const int serverEnd = text.Find(L"\\", start);
    if (serverEnd <= start)
        return false;
    int shareEnd = text.Find(L"\\", serverEnd + 1);
    if (shareEnd < 0)
        shareEnd = text.GetLength();
    if (shareEnd == serverEnd + 1)
        return false;
    path.server = text.Mid(start).Left(serverEnd - start);
    path.share = text.Mid(serverEnd + 1).Left(shareEnd - serverEnd - 1);
    path.rest = shareEnd < text.GetLength() ? text.Mid(shareEnd + 1) : CString();
    return true;
}

Answer<CString> JudgeShare(const NetworkPath& path, const CString& windows, const ShareRecord& record)
{
    // What a web server serves is no share of the machine's, wherever it
    // runs; a redirector's own form ("\\;LanmanRedirector\server\share")
    // names the redirector where the server would be, and its server where
    // the share would be.
    if (path.server.Find(L"@") >= 0 || (path.server.GetLength() > 0 && path.server[0] == L';') ||
        SameName(path.share, L"DavWWWRoot"))
        return Answer<CString>::Unknown();
    const CString& share = path.share;
    switch (record.state)
    {
    case Answered::Unknown:
        return Answer<CString>::Unknown();
    case Answered::Found:
        for (int i = 0; i < record.lines.GetSize(); ++i)
        {
            const CString& line = record.lines[i];
            if (!StartsWithIgnoringCase(line, L"Path="))
                continue;
            // A share served from anywhere but a local drive is not followed further.
            const CString folder = line.Mid(5);
            return IsDrivePath(folder) ? Answer<CString>::Of(folder) : Answer<CString>::Unknown();
        }
        return Answer<CString>::Unknown();
    case Answered::None:
        break;
    }
    if (share.GetLength() == 2 && IsDriveLetter(share[0]) && share[1] == L'$')
        return Answer<CString>::Of(share.Left(1) + L":\\");
    if (SameName(share, L"ADMIN$"))
        return windows.IsEmpty() ? Answer<CString>::Unknown() : Answer<CString>::Of(windows);
    return Answer<CString>::None();
}

namespace
{

// The service's own word that it serves nothing: none on this system
// (Wine has no server service), or stopped.
bool ServesNothing(DWORD status)
{
    return status == ERROR_NOT_SUPPORTED || status == NERR_ServerNotStarted;
}

} // namespace

bool IsFolderShare(DWORD type)
{
    // The kind is the low byte (STYPE_MASK); the flags above it say special or temporary.
    return (type & 0xFF) == STYPE_DISKTREE;
}

ShareRecord JudgeServedShare(DWORD status, DWORD type, const CString& path)
{
    ShareRecord record;
    if (status == NERR_Success)
    {
        record.state = IsFolderShare(type) ? Answered::Found : Answered::None;
        if (IsFolderShare(type))
            record.lines.Add(L"Path=" + path);
        return record;
    }
    record.state = status == NERR_NetNameNotFound || ServesNothing(status) ? Answered::None : Answered::Unknown;
    return record;
}

Answered JudgeServedShareList(DWORD status)
{
    if (status == NERR_Success)
        return Answered::Found;
    return ServesNothing(status) ? Answered::None : Answered::Unknown;
}

Answer<CString> NetworkPathOfDevice(const CString& device)
{
    static const wchar_t* const kNetworkDevices[] = {
        L"\\Device\\LanmanRedirector\\",
        L"\\Device\\Mup\\;LanmanRedirector\\",
    };
    for (const wchar_t* prefix : kNetworkDevices)
    {
        if (!StartsWithIgnoringCase(device, prefix))
            continue;
        // Past the prefix, ";Q:<logon session>\server\share...".
        const int length = static_cast<int>(wcslen(prefix));
        const int separator = device.Find(L"\\", length);
        if (device.GetLength() <= length || device[length] != L';' || separator < 0)
            return Answer<CString>::Unknown();
        NetworkPath path;
        const CString network = L"\\" + device.Mid(separator);
        return SplitNetworkPath(network, path) ? Answer<CString>::Of(network) : Answer<CString>::Unknown();
    }
    if (StartsWithIgnoringCase(device, L"\\??\\UNC\\"))
    {
        NetworkPath path;
        const CString network = L"\\" + device.Mid(7);
        return SplitNetworkPath(network, path) ? Answer<CString>::Of(network) : Answer<CString>::Unknown();
    }
    // Another name for a local folder ("\??\C:\Folder"), or a volume of this machine.
    if (StartsWithIgnoringCase(device, L"\\??\\") && IsDrivePath(device.Mid(4)))
        return Answer<CString>::None();
    if (StartsWithIgnoringCase(device, L"\\Device\\") && device.Find(L";") < 0 &&
        !StartsWithIgnoringCase(device, L"\\Device\\Mup") && device.Find(L"Redirector") < 0)
        return Answer<CString>::None();
    return Answer<CString>::Unknown();
}

bool SharesTheDesktopsLetters(const Answer<DWORD>& elevationType)
{
    return elevationType.Found() && elevationType.Value() != static_cast<DWORD>(TokenElevationTypeFull);
}

Answered JudgeUnexplainedLetter(const Answer<CString>& device, bool ownSession)
{
    if (!device.Found())
        return Answered::Unknown;
    // Wine records no drive made since it started; its drives are the prefix's, every session's.
    if (ownSession || device.Value().IsEmpty())
        return Answered::Found;
    const bool volume = !StartsWithIgnoringCase(device.Value(), L"\\??\\") &&
                        NetworkPathOfDevice(device.Value()).Kind() == Answered::None;
    return volume ? Answered::Found : Answered::Unknown;
}
