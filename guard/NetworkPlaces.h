// Where on the local disk network paths lead: what this machine answers to
// on the network and what its shares serve, asked of the system once per
// server, and judged by the rules of NetworkPaths.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "guard/NetworkPaths.h"
#include "host/IdCollections.h"

class NetworkPlaces
{
public:
    static const DWORD kLookupMilliseconds = 4000;

    // Whether path leads to this machine (kThisMachine, kAnotherMachine or
    // Unknown, as its server and share answer); for a path to this machine,
    // the local path it opens (its share's folder and the rest of its names;
    // empty for a share that is no folder). windows: where the Windows
    // folder is, which "ADMIN$" serves.
    Answered Place(const NetworkPath& path, const CString& windows, CString& local);

private:
    const ThisMachine& Machine();
    bool NeedsLookup(const CString& server);
    Answered Server(const CString& server);

    // The lookups of one reading wait this long together at most: a name
    // server that never answers keeps neither the dialog nor Remove waiting.
    LookupDeadline m_deadline{kLookupMilliseconds};
    ThisMachine m_machine;
    bool m_machineRead = false;
    PathTable<Answered> m_servers;
};
