// What this machine's server service answers about the shares it serves,
// asked locally (no server name), which sends nothing onto the network.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/base/IdCollections.h"

// One share as the server service describes it (SHARE_INFO_2).
struct ServedShare
{
    CString name;
    DWORD type = 0;  // STYPE_* with its flags
    CString path;
};

// The service's answer: status as it returned it (NERR_Success, or why not),
// and with success the shares.
struct ServedShareList
{
    DWORD status = 0;
    GrowingList<ServedShare> shares;
};

// Every share the server serves now, those without a registry record (made
// for the time being) among them.
ServedShareList AskServedShares();

// The share of that name; status NERR_NetNameNotFound where it serves none.
DWORD AskServedShare(const CString& name, ServedShare& share);
