#include "guard/NetworkPlaces.h"

#include "host/PathJoin.h"
#include "host/ThisMachine.h"

namespace
{

// Whose address this is: loopback and unspecified ones are this machine's
// whatever it is called, any other is judged by whether it can be bound.
Answered OwnerOf(const HostAddress& address)
{
    if (address.family == HostAddress::Family::Unreadable)
        return Answered::Unknown;
    if (IsLoopbackOrUnspecified(address.bytes, address.Length()))
        return kThisMachine;
    return JudgeBinding(TryBinding(address));
}

void Count(Answered owner, ServerAddresses& resolved)
{
    switch (owner)
    {
    case kThisMachine:
        ++resolved.own;
        break;
    case kAnotherMachine:
        ++resolved.others;
        break;
    case Answered::Unknown:
        ++resolved.unknown;
        break;
    }
}

ServerAddresses LookUpServer(const CString& server, LookupDeadline& deadline)
{
    ServerAddresses resolved;
    GrowingList<HostAddress> addresses;
    resolved.lookup = LookUpAddresses(server, deadline, addresses);
    for (const HostAddress& address : addresses)
        Count(OwnerOf(address), resolved);
    return resolved;
}

} // namespace

const ThisMachine& NetworkPlaces::Machine()
{
    if (!m_machineRead)
    {
        m_machine = ReadThisMachine();
        m_machineRead = true;
    }
    return m_machine;
}

// Whether placing server waits on a lookup: not for a name of this machine,
// nor for a WebDAV form, which is no name a lookup knows.
bool NetworkPlaces::NeedsLookup(const CString& server)
{
    return !IsNameOf(Machine(), server) && server.Find(L"@") < 0;
}

Answered NetworkPlaces::Server(const CString& server)
{
    const CString key = PathKey(server);
    if (const Answered* known = m_servers.Find(key))
        return *known;
    const ServerAddresses resolved = NeedsLookup(server) ? LookUpServer(server, m_deadline) : ServerAddresses();
    const Answered answer = JudgeServer(server, Machine(), resolved);
    m_servers.Add(key, answer);
    return answer;
}

Answered NetworkPlaces::Place(const NetworkPath& path, const CString& windows, CString& local)
{
    local.Empty();
    const Answered server = Server(path.server);
    if (server != kThisMachine)
        return server;
    const Answer<CString> folder = JudgeShare(path.share, windows, ReadShareRecord(path.share));
    if (folder.Found())
        local = path.rest.IsEmpty() ? folder.Value() : JoinPath(folder.Value(), path.rest);
    return folder.Kind() == Answered::Unknown ? Answered::Unknown : kThisMachine;
}
