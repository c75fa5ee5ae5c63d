// What the system's name lookup and this machine's sockets say of a server
// named in a network path. A lookup can wait on a name server as long as it
// likes, and any user can name servers in their own settings, so no lookup is
// waited for past a deadline: the lookups of one reading share one, and a
// name not answered by then is unanswered for the rest of the run. Each name
// is asked once per run.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/Answer.h"
#include "host/IdCollections.h"

// The time the lookups of one reading may take together, counted from the
// first wait.
class LookupDeadline
{
public:
    explicit LookupDeadline(DWORD milliseconds) : m_budget(milliseconds) {}
    // Milliseconds left; starts the count on first use.
    DWORD Left();

private:
    DWORD m_budget;
    ULONGLONG m_end = 0;
};

// An address a name leads to, its bytes in network order (4 of IPv4, 16 of IPv6).
struct HostAddress
{
    enum class Family
    {
        IPv4,
        IPv6,
        Unreadable,  // the lookup gave one of a kind the program cannot read
    };
    Family family = Family::Unreadable;
    BYTE bytes[16] = {};
    ULONG scope = 0;  // an IPv6 address's zone

    int Length() const { return family == Family::IPv4 ? 4 : 16; }
};

// The addresses a server's name leads to (a numeric address, as ntdll reads
// one, is itself; an IPv6 literal name is its address), waiting for a lookup
// at most until deadline. Found: the addresses; None: the name server said
// no such name exists; Unknown: an error, no answer before the deadline, no
// way to ask.
Answered LookUpAddresses(const CString& name, LookupDeadline& deadline, GrowingList<HostAddress>& addresses);

// What binding a socket to address answered: 0 when it could be bound,
// the error otherwise (-1 where no socket could be tried). No connection is
// made and nothing listens.
int TryBinding(const HostAddress& address);
