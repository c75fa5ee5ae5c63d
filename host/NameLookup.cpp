#include "host/NetworkCalls.h"

#include "host/NameLookup.h"

#include <cstring>

#include "host/IdCollections.h"
#include "host/NameCompare.h"

namespace
{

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

// One lookup, owned by the run's table and, while it is in flight, by the
// lookup itself: whichever lets go last frees it, so a lookup that outlives
// its deadline writes into memory that is still its own.
struct PendingLookup
{
    OVERLAPPED overlapped = {};
    ADDRINFOEXW* result = nullptr;
    HANDLE ended = nullptr;    // set when the lookup has ended
    HANDLE cancel = nullptr;   // what cancels it, where the system gives one
    volatile LONG owners = 1;  // the table's
    int status = WSAEINPROGRESS;
    bool ranOut = false;  // no answer before a deadline: unknown for the rest of the run

    ~PendingLookup()
    {
        if (result)
            Network().freeAddrInfoEx(result);
        if (ended)
            CloseHandle(ended);
    }
};

// Lookups started and not ended yet: one at a time. Wine answers each on a
// thread of its own, in the C library's resolver, and a few at once brought
// the 32-bit build down under Wine (before any query was sent); one that a
// name server never answers keeps its thread until the resolver gives up.
const LONG kMostInFlight = 1;
volatile LONG g_inFlight = 0;

void Release(PendingLookup* lookup)
{
    if (InterlockedDecrement(&lookup->owners) == 0)
        delete lookup;
}

// Called on a thread of the system's pool once the lookup has ended.
void CALLBACK LookupEnded(DWORD error, DWORD, LPWSAOVERLAPPED overlapped)
{
    PendingLookup* lookup = CONTAINING_RECORD(overlapped, PendingLookup, overlapped);
    lookup->status = static_cast<int>(error);
    SetEvent(lookup->ended);
    InterlockedDecrement(&g_inFlight);
    Release(lookup);
}

bool CanLookUp(const NetworkCalls& calls)
{
    return calls.getAddrInfoEx && calls.freeAddrInfoEx;
}

// ws2_32 stays loaded until the process is gone, so that a lookup still
// running past the end of the program returns into code that is there.
void KeepSocketsLoaded()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"ws2_32.dll", &module);
}

PendingLookup* Begin(const CString& name)
{
    const NetworkCalls& calls = Network();
    PendingLookup* lookup = new PendingLookup;
    lookup->ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!lookup->ended || !CanLookUp(calls))
    {
        lookup->status = WSANO_RECOVERY;
        return lookup;
    }
    KeepSocketsLoaded();
    ADDRINFOEXW hints = {};
    hints.ai_family = AF_UNSPEC;
    InterlockedIncrement(&lookup->owners);  // the lookup's own, before it can end
    InterlockedIncrement(&g_inFlight);
    const int status =
        calls.getAddrInfoEx(name, nullptr, NS_ALL, nullptr, &hints, &lookup->result, nullptr, &lookup->overlapped,
                            reinterpret_cast<LPLOOKUPSERVICE_COMPLETION_ROUTINE>(&LookupEnded), &lookup->cancel);
    if (status != WSA_IO_PENDING)
    {
        // Ended at once: the completion routine is not called.
        lookup->status = status;
        SetEvent(lookup->ended);
        InterlockedDecrement(&g_inFlight);
        InterlockedDecrement(&lookup->owners);
    }
    return lookup;
}

// Every name asked in this run, with its lookup.
class LookupsOfRun
{
public:
    ~LookupsOfRun()
    {
        for (PendingLookup* lookup : m_all)
            Release(lookup);
    }

    bool SocketsStarted() const { return m_winsock.Started(); }

    PendingLookup* Find(const CString& name) const
    {
        PendingLookup* const* found = m_byName.Find(PathKey(name));
        return found ? *found : nullptr;
    }

    // The lookup of name, started now unless it was before; null when it
    // cannot be started (no Windows Sockets, or too many in flight).
    PendingLookup* Start(const CString& name)
    {
        if (PendingLookup* known = Find(name))
            return known;
        if (!m_winsock.Started() || g_inFlight >= kMostInFlight)
            return nullptr;
        PendingLookup* lookup = Begin(name);
        Add(name, lookup);
        return lookup;
    }

    // Name, which could not be asked before its reading's deadline, settled
    // as unanswered for the rest of the run.
    void Settle(const CString& name)
    {
        if (Find(name))
            return;
        PendingLookup* lookup = new PendingLookup;
        lookup->ranOut = true;
        Add(name, lookup);
    }

private:
    void Add(const CString& name, PendingLookup* lookup)
    {
        m_all.push_back(lookup);
        m_byName.Add(PathKey(name), lookup);
    }

    WinsockSession m_winsock;  // declared first: it outlives the lookups' release
    PathTable<PendingLookup*> m_byName;
    GrowingList<PendingLookup*> m_all;
};

LookupsOfRun& Run()
{
    static LookupsOfRun run;
    return run;
}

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

HostAddress AddressOf(const SOCKADDR_INET& socketAddress)
{
    HostAddress address;
    if (socketAddress.si_family == AF_INET)
    {
        address.family = HostAddress::Family::IPv4;
        memcpy(address.bytes, &socketAddress.Ipv4.sin_addr, 4);
    }
    else if (socketAddress.si_family == AF_INET6)
    {
        address.family = HostAddress::Family::IPv6;
        memcpy(address.bytes, socketAddress.Ipv6.sin6_addr.s6_addr, 16);
        address.scope = socketAddress.Ipv6.sin6_scope_id;
    }
    return address;
}

// The addresses a lookup found; one it cannot read is kept as such, so that
// it counts as an address no one can place.
void CopyAddresses(const ADDRINFOEXW* found, GrowingList<HostAddress>& addresses)
{
    // Some headers spell the type of the link apart from the entry's own.
    for (const ADDRINFOEXW* entry = found; entry; entry = reinterpret_cast<const ADDRINFOEXW*>(entry->ai_next))
    {
        SOCKADDR_INET socketAddress = {};
        const bool known = entry->ai_addr && (entry->ai_family == AF_INET || entry->ai_family == AF_INET6) &&
                           entry->ai_addrlen <= sizeof(SOCKADDR_INET);
        if (known)
            memcpy(&socketAddress, entry->ai_addr, entry->ai_addrlen);
        addresses.push_back(AddressOf(socketAddress));
    }
}

Answered Outcome(const PendingLookup& lookup)
{
    if (lookup.ranOut)
        return Answered::Unknown;
    if (lookup.status == WSAHOST_NOT_FOUND || lookup.status == WSANO_DATA)
        return Answered::None;
    return lookup.status == 0 ? Answered::Found : Answered::Unknown;
}

} // namespace

DWORD LookupDeadline::Left()
{
    const ULONGLONG now = GetTickCount64();
    if (m_end == 0)
        m_end = now + m_budget;
    return now >= m_end ? 0 : static_cast<DWORD>(m_end - now);
}

Answered LookUpAddresses(const CString& name, LookupDeadline& deadline, GrowingList<HostAddress>& addresses)
{
    addresses.clear();
    const CString lookupName = LookupName(name);
    SOCKADDR_INET numeric;
    if (ReadNumericAddress(lookupName, numeric))
    {
        addresses.push_back(AddressOf(numeric));
        return Answered::Found;
    }
    PendingLookup* lookup = Run().Start(lookupName);
    // Too many in flight: wait for room, within the same deadline.
    while (!lookup && Run().SocketsStarted() && g_inFlight >= kMostInFlight && deadline.Left() > 0)
    {
        Sleep(10);
        lookup = Run().Start(lookupName);
    }
    if (!lookup)
    {
        if (Run().SocketsStarted())
            Run().Settle(lookupName);
        return Answered::Unknown;
    }
    if (!lookup->ranOut && WaitForSingleObject(lookup->ended, deadline.Left()) != WAIT_OBJECT_0)
    {
        // Windows ends a cancelled lookup at once; Wine lets it run to its
        // end. Either way it is unknown for the rest of the run.
        lookup->ranOut = true;
        const NetworkCalls& calls = Network();
        if (lookup->cancel && calls.cancelAddrInfoEx)
            calls.cancelAddrInfoEx(&lookup->cancel);
    }
    const Answered outcome = Outcome(*lookup);
    if (outcome == Answered::Found)
        CopyAddresses(lookup->result, addresses);
    return outcome;
}

int TryBinding(const HostAddress& address)
{
    const NetworkCalls& calls = Network();
    if (!Run().SocketsStarted() || !calls.socket || !calls.bind || !calls.closeSocket || !calls.lastError)
        return -1;
    if (address.family == HostAddress::Family::Unreadable)
        return -1;
    const bool v4 = address.family == HostAddress::Family::IPv4;
    SOCKADDR_INET local = {};  // any free port
    local.si_family = v4 ? AF_INET : AF_INET6;
    if (v4)
        memcpy(&local.Ipv4.sin_addr, address.bytes, 4);
    else
    {
        memcpy(local.Ipv6.sin6_addr.s6_addr, address.bytes, 16);
        local.Ipv6.sin6_scope_id = address.scope;
    }
    const SOCKET probe = calls.socket(local.si_family, SOCK_STREAM, IPPROTO_TCP);
    if (probe == INVALID_SOCKET)
        return -1;
    const int length = v4 ? sizeof(SOCKADDR_IN) : sizeof(SOCKADDR_IN6);
    const int error = calls.bind(probe, reinterpret_cast<const sockaddr*>(&local), length) == 0 ? 0 : calls.lastError();
    calls.closeSocket(probe);
    return error;
}
