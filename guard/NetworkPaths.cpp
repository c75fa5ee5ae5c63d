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

AddressOwner JudgeBinding(int error)
{
    if (error == 0)
        return AddressOwner::ThisMachine;
    // Any other error (no such family here, no socket, a scope missing) tells nothing.
    return error == WSAEADDRNOTAVAIL ? AddressOwner::Another : AddressOwner::Unknown;
}

ServerAnswer JudgeServer(const CString& server, const ThisMachine& machine, const ServerAddresses& resolved)
{
    // A WebDAV form ("server@SSL", "server@8080"): what a web server serves
    // is no share of the machine's, wherever it runs.
    if (server.Find(L"@") >= 0)
        return ServerAnswer::Unknown;
    if (IsNameOf(machine, server))
        return ServerAnswer::ThisMachine;
    // A name nothing answers to may still be this machine's by a road the
    // lookup does not take (a NetBIOS or LLMNR name, a DFS namespace).
    if (resolved.lookup != NameLookup::Addresses)
        return ServerAnswer::Unknown;
    if (resolved.own > 0)
        return ServerAnswer::ThisMachine;
    if (resolved.unknown > 0)
        return ServerAnswer::Unknown;
    return machine.complete ? ServerAnswer::Another : ServerAnswer::Unknown;
}

ShareAnswer JudgeShare(const CString& share, const CString& windows, const ShareRecord& record, CString& folder)
{
    if (share.GetLength() == 2 && IsDriveLetter(share[0]) && share[1] == L'$')
    {
        folder = share.Left(1) + L":\\";
        return ShareAnswer::Folder;
    }
    if (SameName(share, L"ADMIN$"))
    {
        folder = windows;
        return windows.IsEmpty() ? ShareAnswer::Unknown : ShareAnswer::Folder;
    }
    if (SameName(share, L"IPC$"))
        return ShareAnswer::NoFolder;
    if (record.state != ShareRecord::State::Read)
        return ShareAnswer::Unknown;
    for (int i = 0; i < record.lines.GetSize(); ++i)
    {
        const CString& line = record.lines[i];
        if (!StartsWithIgnoringCase(line, L"Path="))
            continue;
        folder = line.Mid(5);
        // A share served from anywhere but a local drive is not followed further.
        const bool drivePath = IsDrivePath(folder);
        return drivePath ? ShareAnswer::Folder : ShareAnswer::Unknown;
    }
    return ShareAnswer::Unknown;
}
