#include "guard/NetworkPaths.h"

#include <cwchar>

#include "host/DrivePath.h"
#include "host/NameCompare.h"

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

bool Holds(const CStringArray& list, const CString& item)
{
    for (int i = 0; i < list.GetSize(); ++i)
    {
        if (SameName(list[i], item))
            return true;
    }
    return false;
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

bool IsNameOf(const ThisMachine& machine, const CString& server)
{
    return Holds(machine.names, server);
}

bool IsLoopbackOrUnspecified(const BYTE* address, int length)
{
    static const BYTE kMapped[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff };
    if (length == 16 && memcmp(address, kMapped, sizeof kMapped) == 0)
        return IsLoopbackOrUnspecified(address + 12, 4);
    if (length == 4)
        return address[0] == 127 || (address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0);
    if (length != 16)
        return false;
    for (int i = 0; i < 15; ++i)
    {
        if (address[i] != 0)
            return false;
    }
    return address[15] <= 1;  // "::" and "::1"
}

Answered JudgeBinding(int error)
{
    if (error == 0)
        return kThisMachine;
    // Any other error (no such family here, no socket, a scope missing) tells nothing.
    return error == WSAEADDRNOTAVAIL ? kAnotherMachine : Answered::Unknown;
}

Answered JudgeServer(const CString& server, const ThisMachine& machine, const ServerAddresses& resolved)
{
    // A WebDAV form ("server@SSL", "server@8080"): what a web server serves
    // is no share of the machine's, wherever it runs.
    if (server.Find(L"@") >= 0)
        return Answered::Unknown;
    if (IsNameOf(machine, server))
        return kThisMachine;
    // A name nothing answers to may still be this machine's by a road the
    // lookup does not take (a NetBIOS or LLMNR name, a DFS namespace).
    if (resolved.lookup != Answered::Found)
        return Answered::Unknown;
    if (resolved.own > 0)
        return kThisMachine;
    if (resolved.unknown > 0)
        return Answered::Unknown;
    return machine.complete ? kAnotherMachine : Answered::Unknown;
}

Answer<CString> JudgeShare(const CString& share, const CString& windows, const ShareRecord& record)
{
    if (share.GetLength() == 2 && IsDriveLetter(share[0]) && share[1] == L'$')
        return Answer<CString>::Of(share.Left(1) + L":\\");
    if (SameName(share, L"ADMIN$"))
        return windows.IsEmpty() ? Answer<CString>::Unknown() : Answer<CString>::Of(windows);
    if (SameName(share, L"IPC$"))
        return Answer<CString>::None();
    if (record.state != Answered::Found)
        return Answer<CString>::Unknown();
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
}
