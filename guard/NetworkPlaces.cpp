#include "guard/NetworkPlaces.h"

#include "host/PathJoin.h"
#include "host/ThisMachine.h"

namespace
{

// Whose address this is: loopback and unspecified ones are this machine's
// whatever it is called, any other is judged by whether it can be bound.
AddressOwner OwnerOf(const HostAddress& address)
{
    if (address.family == HostAddress::Family::Unreadable)
        return AddressOwner::Unknown;
    if (IsLoopbackOrUnspecified(address.bytes, address.Length()))
        return AddressOwner::ThisMachine;
    return JudgeBinding(TryBinding(address));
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

ServerAnswer NetworkPlaces::Server(const CString& server)
{
    const CString key = PathKey(server);
    if (const int* known = m_servers.Find(key))
        return static_cast<ServerAnswer>(*known);
    const ServerAddresses resolved = NeedsLookup(server) ? LookUpServer(server, m_deadline) : ServerAddresses();
    const ServerAnswer answer = JudgeServer(server, Machine(), resolved);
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
