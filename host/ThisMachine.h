// What this machine answers to on the network and what its server shares,
// as the system records them.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/Answer.h"

// The names this machine answers to on the network.
struct ThisMachine
{
    CStringArray names;     // "localhost", its NetBIOS and DNS names, the other names its server takes
    bool complete = false;  // every name was read
};

// Its names: "localhost", its NetBIOS and DNS names (physical and as
// configured) and the other names its server answers to (OptionalNames).
ThisMachine ReadThisMachine();

// A share as this machine's server records it: the value named for it under
// LanmanServer\Shares, a list of "Key=value" lines.
struct ShareRecord
{
    Answered state = Answered::Unknown;  // None: no such record; Unknown: there, and not read, or not a list of lines
    CStringArray lines;
};

// The record of share; None when the server records no such share.
ShareRecord ReadShareRecord(const CString& share);
