// Where on the local disk network paths lead: through the shares this
// machine records or serves, judged by the rules of NetworkPaths, each share's record
// read once per reading. Nothing is sent onto the network.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "guard/NetworkPaths.h"
#include "host/base/IdCollections.h"

// What this machine knows of share: its server's record, or where it has
// none, what its server service serves by that name for the time being.
ShareRecord ReadShare(const CString& share);

class NetworkPlaces
{
public:
    // The local path a network path opens where it reaches this machine (its
    // share's folder and the rest of its names): Found with that path, None
    // where this machine has no share of that name (or one that is no
    // folder), Unknown where its records cannot tell. windows: where the
    // Windows folder is, which "ADMIN$" serves.
    Answer<CString> Place(const NetworkPath& path, const CString& windows);

private:
    const ShareRecord& Record(const CString& share);

    PathTable<ShareRecord> m_records;
};
