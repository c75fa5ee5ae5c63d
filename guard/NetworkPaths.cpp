// Windows Sockets must come before windows.h, which would bring the old one in.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include "guard/NetworkPaths.h"

#include <cwchar>

#include "host/GrowingText.h"
#include "host/NameCompare.h"
#include "host/PathJoin.h"
#include "host/RegistryText.h"
#include "host/ScopedHandles.h"

namespace
{

const wchar_t kServerParametersKey[] = L"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Parameters";
const wchar_t kSharesKey[] = L"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares";
// A share's record is a few short lines; anything longer is not one.
const DWORD kLongestRecordBytes = 256 * 1024;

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

// Loopback and unspecified addresses reach this machine whatever it is called.
bool IsLoopbackText(const CString& address)
{
    return StartsWithIgnoringCase(address, L"127.") || address == L"0.0.0.0" || address == L"::1" || address == L"::" ||
           StartsWithIgnoringCase(address, L"::ffff:127.") || address == L"::ffff:0.0.0.0";
}

// The lines of a REG_MULTI_SZ value, up to its end whether or not it is terminated.
CStringArray LinesOf(const RegistryData& data)
{
    CStringArray lines;
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data.bytes.Data());
    const int count = static_cast<int>(data.size / sizeof(wchar_t));
    for (int start = 0, i = 0; i <= count; ++i)
    {
        if (i == count || text[i] == L'\0')
        {
            if (i > start)
                lines.Add(CString(text + start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

// An address as InetNtop writes it; empty for another family.
CString AddressText(const SOCKADDR* address)
{
    wchar_t text[INET6_ADDRSTRLEN] = L"";
    if (address->sa_family == AF_INET)
        InetNtopW(AF_INET, &reinterpret_cast<const SOCKADDR_IN*>(address)->sin_addr, text, INET6_ADDRSTRLEN);
    else if (address->sa_family == AF_INET6)
        InetNtopW(AF_INET6, &reinterpret_cast<const SOCKADDR_IN6*>(address)->sin6_addr, text, INET6_ADDRSTRLEN);
    return CString(text);
}

// Windows Sockets for as long as it lives.
class WinsockSession
{
public:
    WinsockSession()
    {
        WSADATA data;
        m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockSession()
    {
        if (m_started)
            WSACleanup();
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    bool Started() const { return m_started; }

private:
    bool m_started = false;
};

// The address an IPv6 literal name spells ("fe80--1s4.ipv6-literal.net" is
// "fe80::1%4"), which Windows' network paths accept; the name itself otherwise.
CString LookupName(const CString& server)
{
    const wchar_t kLiteral[] = L".ipv6-literal.net";
    const int suffix = static_cast<int>(wcslen(kLiteral));
    const int length = server.GetLength() - suffix;
    if (length <= 0 || !EqualIgnoringCase(server.GetString() + length, suffix, kLiteral, suffix))
        return server;
    CString address;
    for (int i = 0; i < length; ++i)
        address += server[i] == L'-' ? L':' : (server[i] == L's' || server[i] == L'S') ? L'%' : server[i];
    return address;
}

// A numeric address, read as it stands (a scope changes no machine); false
// for a name.
bool ReadNumericAddress(const CString& name, CString& text)
{
    const int scope = name.Find(L"%");
    const CString address = scope < 0 ? name : name.Left(scope);
    IN_ADDR v4;
    IN6_ADDR v6;
    wchar_t written[INET6_ADDRSTRLEN] = L"";
    if (InetPtonW(AF_INET, address, &v4) == 1)
        InetNtopW(AF_INET, &v4, written, INET6_ADDRSTRLEN);
    else if (InetPtonW(AF_INET6, address, &v6) == 1)
        InetNtopW(AF_INET6, &v6, written, INET6_ADDRSTRLEN);
    text = written;
    return !text.IsEmpty();
}

ServerAddresses LookUpServer(const CString& server)
{
    ServerAddresses resolved;
    WinsockSession winsock;
    if (!winsock.Started())
        return resolved;
    const CString name = LookupName(server);
    CString numeric;
    if (ReadNumericAddress(name, numeric))
    {
        resolved.lookup = NameLookup::Addresses;
        resolved.addresses.Add(numeric);
        return resolved;
    }
    ADDRINFOW hints = {};
    hints.ai_family = AF_UNSPEC;
    ADDRINFOW* found = nullptr;
    const int status = GetAddrInfoW(name, nullptr, &hints, &found);
    if (status == WSAHOST_NOT_FOUND || status == WSANO_DATA)
        resolved.lookup = NameLookup::NoSuchName;
    else if (status == 0)
    {
        resolved.lookup = NameLookup::Addresses;
        for (const ADDRINFOW* entry = found; entry; entry = entry->ai_next)
        {
            const CString text = entry->ai_addr ? AddressText(entry->ai_addr) : CString();
            if (text.IsEmpty())
                resolved.lookup = NameLookup::Failed;  // an address of a kind not understood
            else
                resolved.addresses.Add(text);
        }
    }
    if (found)
        FreeAddrInfoW(found);
    return resolved;
}

// One of this machine's names; false when it cannot be read (an empty name,
// such as the domain part of a machine in none, is no failure).
bool AddComputerName(COMPUTER_NAME_FORMAT format, CStringArray& names)
{
    DWORD size = 0;
    if (GetComputerNameExW(format, nullptr, &size))
        return true;
    if (GetLastError() != ERROR_MORE_DATA)
        return false;
    WideBuffer name;
    if (!name.Reserve(size + 1))
        return false;
    DWORD length = size + 1;
    if (!GetComputerNameExW(format, name.Data(), &length))
        return false;
    if (length > 0)
        names.Add(CString(name.Data(), static_cast<int>(length)));
    return true;
}

// The other names this machine's server answers to; false when they are there and cannot be read.
bool AddOptionalNames(CStringArray& names)
{
    ScopedRegKey key;
    const LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kServerParametersKey, 0, KEY_READ | KEY_WOW64_64KEY,
                                      key.Receive());
    if (status == ERROR_FILE_NOT_FOUND)
        return true;
    if (status != ERROR_SUCCESS)
        return false;
    RegistryData data;
    switch (ReadRegistryValue(key.Get(), L"OptionalNames", kLongestRecordBytes, data))
    {
    case ValueRead::Absent:
        return true;
    case ValueRead::TooLong:
    case ValueRead::Failed:
        return false;
    case ValueRead::Read:
        break;
    }
    if (data.type != REG_MULTI_SZ && data.type != REG_SZ)
        return false;
    const CStringArray optional = LinesOf(data);
    for (int i = 0; i < optional.GetSize(); ++i)
        names.Add(optional[i]);
    return true;
}

// The unicast addresses of every interface of this machine.
bool AddInterfaceAddresses(CStringArray& addresses)
{
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        ByteBuffer buffer;
        if (!buffer.Reserve(size))
            return false;
        IP_ADAPTER_ADDRESSES* adapters = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.Data());
        const ULONG status = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr, adapters, &size);
        if (status == ERROR_BUFFER_OVERFLOW)
            continue;  // interfaces came meanwhile: ask again with the size it said
        if (status == ERROR_NO_DATA)
            return true;
        if (status != ERROR_SUCCESS)
            return false;
        for (const IP_ADAPTER_ADDRESSES* adapter = adapters; adapter; adapter = adapter->Next)
        {
            for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next)
            {
                const CString text = AddressText(unicast->Address.lpSockaddr);
                if (!text.IsEmpty())
                    addresses.Add(text);
            }
        }
        return true;
    }
    return false;
}

ThisMachine ReadThisMachine()
{
    ThisMachine machine;
    machine.names.Add(L"localhost");
    bool complete = true;
    for (const COMPUTER_NAME_FORMAT format :
         { ComputerNameNetBIOS, ComputerNameDnsHostname, ComputerNameDnsFullyQualified, ComputerNamePhysicalNetBIOS,
           ComputerNamePhysicalDnsHostname, ComputerNamePhysicalDnsFullyQualified })
        complete = AddComputerName(format, machine.names) && complete;
    complete = AddOptionalNames(machine.names) && complete;
    complete = AddInterfaceAddresses(machine.addresses) && complete;
    machine.complete = complete;
    return machine;
}

ShareRecord ReadShareRecord(const CString& share)
{
    ShareRecord record;
    ScopedRegKey key;
    const LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSharesKey, 0, KEY_READ | KEY_WOW64_64KEY, key.Receive());
    if (status == ERROR_FILE_NOT_FOUND)
        record.state = ShareRecord::State::Absent;
    if (status != ERROR_SUCCESS)
        return record;
    RegistryData data;
    switch (ReadRegistryValue(key.Get(), share, kLongestRecordBytes, data))
    {
    case ValueRead::Absent:
        record.state = ShareRecord::State::Absent;
        return record;
    case ValueRead::TooLong:
    case ValueRead::Failed:
        return record;
    case ValueRead::Read:
        break;
    }
    if (data.type != REG_MULTI_SZ)
        return record;
    record.lines = LinesOf(data);
    record.state = ShareRecord::State::Read;
    return record;
}

bool IsDriveLetter(wchar_t ch)
{
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z');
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

ServerAnswer JudgeServer(const CString& server, const ThisMachine& machine, const ServerAddresses& resolved)
{
    if (Holds(machine.names, server))
        return ServerAnswer::ThisMachine;
    if (resolved.lookup == NameLookup::Failed)
        return ServerAnswer::Unknown;
    for (int i = 0; i < resolved.addresses.GetSize(); ++i)
    {
        if (IsLoopbackText(resolved.addresses[i]) || Holds(machine.addresses, resolved.addresses[i]))
            return ServerAnswer::ThisMachine;
    }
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
        const bool drivePath = folder.GetLength() >= 3 && IsDriveLetter(folder[0]) && folder[1] == L':' && folder[2] == L'\\';
        return drivePath ? ShareAnswer::Folder : ShareAnswer::Unknown;
    }
    return ShareAnswer::Unknown;
}

ServerAnswer NetworkPlaces::Server(const CString& server)
{
    const CString key = PathKey(server);
    if (const int* known = m_servers.Find(key))
        return static_cast<ServerAnswer>(*known);
    if (!m_machineRead)
    {
        m_machine = ReadThisMachine();
        m_machineRead = true;
    }
    // A name of this machine needs no lookup, which may wait on the network.
    const ServerAnswer answer = Holds(m_machine.names, server) ? ServerAnswer::ThisMachine
                                                                : JudgeServer(server, m_machine, LookUpServer(server));
    m_servers.Add(key, static_cast<int>(answer));
    return answer;
}

ServerAnswer NetworkPlaces::Place(const NetworkPath& path, const CString& windows, CString& local)
{
    local.Empty();
    const ServerAnswer server = Server(path.server);
    if (server != ServerAnswer::ThisMachine)
        return server;
    CString folder;
    switch (JudgeShare(path.share, windows, ReadShareRecord(path.share), folder))
    {
    case ShareAnswer::Folder:
        local = path.rest.IsEmpty() ? folder : JoinPath(folder, path.rest);
        return ServerAnswer::ThisMachine;
    case ShareAnswer::NoFolder:
        return ServerAnswer::ThisMachine;
    case ShareAnswer::Unknown:
        break;
    }
    return ServerAnswer::Unknown;
}
