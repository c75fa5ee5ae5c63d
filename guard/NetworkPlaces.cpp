#include "host/NetworkCalls.h"

#include "guard/NetworkPlaces.h"

#include <cstring>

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

// Windows Sockets for as long as it lives.
class WinsockSession
{
public:
    WinsockSession()
    {
        WSADATA data;
        const NetworkCalls& calls = Network();
        m_started = calls.startup && calls.cleanup && calls.startup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockSession()
    {
        if (m_started)
            Network().cleanup();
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

// A numeric address, read as ntdll reads one, and not strictly ("127.1" is
// 127.0.0.1, as inet_addr reads it); false for a name.
bool ReadNumericAddress(const CString& name, SOCKADDR_INET& address)
{
    const NetworkCalls& calls = Network();
    ZeroMemory(&address, sizeof address);
    ULONG scope = 0;
    USHORT port = 0;
    if (calls.ipv4FromText && calls.ipv4FromText(name, FALSE, &address.Ipv4.sin_addr, &port) == 0 && port == 0)
    {
        address.si_family = AF_INET;
        return true;
    }
    if (calls.ipv6FromText && calls.ipv6FromText(name, &address.Ipv6.sin6_addr, &scope, &port) == 0 && port == 0)
    {
        address.si_family = AF_INET6;
        address.Ipv6.sin6_scope_id = scope;
        return true;
    }
    return false;
}

// Whose address this is, by binding a socket to it: only this machine's own
// can be bound. No connection is made and nothing listens.
AddressOwner OwnerOf(const SOCKADDR_INET& address)
{
    const bool v4 = address.si_family == AF_INET;
    const BYTE* bytes = v4 ? reinterpret_cast<const BYTE*>(&address.Ipv4.sin_addr) : address.Ipv6.sin6_addr.s6_addr;
    if (IsLoopbackOrUnspecified(bytes, v4 ? 4 : 16))
        return AddressOwner::ThisMachine;
    const NetworkCalls& calls = Network();
    if (!calls.socket || !calls.bind || !calls.closeSocket || !calls.lastError)
        return AddressOwner::Unknown;
    const SOCKET probe = calls.socket(address.si_family, SOCK_STREAM, IPPROTO_TCP);
    if (probe == INVALID_SOCKET)
        return AddressOwner::Unknown;
    SOCKADDR_INET local = address;
    local.Ipv4.sin_port = 0;  // the same field for both families: any free port
    const int length = v4 ? sizeof(SOCKADDR_IN) : sizeof(SOCKADDR_IN6);
    const int error = calls.bind(probe, reinterpret_cast<const sockaddr*>(&local), length) == 0 ? 0 : calls.lastError();
    calls.closeSocket(probe);
    return JudgeBinding(error);
}

void Count(AddressOwner owner, ServerAddresses& resolved)
{
    switch (owner)
    {
    case AddressOwner::ThisMachine:
        ++resolved.own;
        break;
    case AddressOwner::Another:
        ++resolved.others;
        break;
    case AddressOwner::Unknown:
        ++resolved.unknown;
        break;
    }
}

ServerAddresses LookUpServer(const CString& server)
{
    ServerAddresses resolved;
    const NetworkCalls& calls = Network();
    WinsockSession winsock;
    if (!winsock.Started())
        return resolved;
    const CString name = LookupName(server);
    SOCKADDR_INET numeric;
    if (ReadNumericAddress(name, numeric))
    {
        resolved.lookup = NameLookup::Addresses;
        Count(OwnerOf(numeric), resolved);
        return resolved;
    }
    if (!calls.getAddrInfo || !calls.freeAddrInfo)
        return resolved;
    ADDRINFOW hints = {};
    hints.ai_family = AF_UNSPEC;
    ADDRINFOW* found = nullptr;
    const int status = calls.getAddrInfo(name, nullptr, &hints, &found);
    if (status == WSAHOST_NOT_FOUND || status == WSANO_DATA)
        resolved.lookup = NameLookup::NoSuchName;
    else if (status == 0)
    {
        resolved.lookup = NameLookup::Addresses;
        for (const ADDRINFOW* entry = found; entry; entry = entry->ai_next)
        {
            const bool known = entry->ai_addr && (entry->ai_family == AF_INET || entry->ai_family == AF_INET6) &&
                               entry->ai_addrlen <= sizeof(SOCKADDR_INET);
            SOCKADDR_INET address = {};
            if (known)
                memcpy(&address, entry->ai_addr, entry->ai_addrlen);
            Count(known ? OwnerOf(address) : AddressOwner::Unknown, resolved);
        }
    }
    if (found)
        calls.freeAddrInfo(found);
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

// A list of lines that this machine's server keeps in a value under
// HKLM: Absent when the key or the value is not there, Failed when it is
// there and is not read, or is not such a list (a single string counts as
// one line where single allows it).
ShareRecord::State ReadServerLines(const wchar_t* keyName, const CString& value, bool single, CStringArray& lines)
{
    ScopedRegKey key;
    const LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ | KEY_WOW64_64KEY, key.Receive());
    if (status == ERROR_FILE_NOT_FOUND)
        return ShareRecord::State::Absent;
    if (status != ERROR_SUCCESS)
        return ShareRecord::State::Failed;
    RegistryData data;
    switch (ReadRegistryValue(key.Get(), value, kLongestRecordBytes, data))
    {
    case ValueRead::Absent:
        return ShareRecord::State::Absent;
    case ValueRead::TooLong:
    case ValueRead::Failed:
        return ShareRecord::State::Failed;
    case ValueRead::Read:
        break;
    }
    if (data.type != REG_MULTI_SZ && !(single && data.type == REG_SZ))
        return ShareRecord::State::Failed;
    lines = LinesOf(data);
    return ShareRecord::State::Read;
}

// The other names this machine's server answers to; false when they are there and cannot be read.
bool AddOptionalNames(CStringArray& names)
{
    CStringArray optional;
    if (ReadServerLines(kServerParametersKey, L"OptionalNames", true, optional) == ShareRecord::State::Failed)
        return false;
    for (int i = 0; i < optional.GetSize(); ++i)
        names.Add(optional[i]);
    return true;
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
    machine.complete = complete;
    return machine;
}

ShareRecord ReadShareRecord(const CString& share)
{
    ShareRecord record;
    record.state = ReadServerLines(kSharesKey, share, false, record.lines);
    return record;
}

} // namespace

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
    const ServerAnswer answer = IsNameOf(m_machine, server) ? ServerAnswer::ThisMachine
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
