// How a network path reads, and the plain judgements over what the system
// answered about it: whether its server is this machine, and which local
// folder a share of this machine serves. Network paths that lead back to
// this machine ("\\localhost\C$\Users", "\\?\UNC\<this machine>\<a
// share>\...") open a local folder, which is protected where it is on the
// local disk; one that names another machine protects nothing here, where the
// removal never reaches; one the program cannot tell apart is unknown.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/Answer.h"
#include "host/NameLookup.h"
#include "host/ThisMachine.h"

// "\\server\share\rest", as Win32 reads a network path, and its device and NT
// forms ("\\?\UNC\server\share\rest", "\\.\UNC\...", "\??\UNC\..."); rest
// may be empty. False for any other text, or one without a share.
struct NetworkPath
{
    CString server;
    CString share;
    CString rest;
};
bool SplitNetworkPath(const CString& text, NetworkPath& path);

// Whether server is one of the names of machine.
bool IsNameOf(const ThisMachine& machine, const CString& server);

// Whether a server, or an address, is this machine, as one answer: Found
// where it is, None where it is certainly another machine.
const Answered kThisMachine = Answered::Found;
const Answered kAnotherMachine = Answered::None;

// Loopback and unspecified addresses ("127.0.0.0/8", "0.0.0.0", "::1", "::",
// and those mapped into IPv6) reach this machine whatever it is called. An
// address is its bytes in network order: 4 of IPv4, 16 of IPv6.
bool IsLoopbackOrUnspecified(const BYTE* address, int length);
// Whether an address is one of this machine's own, from what binding a socket
// to it answered (0 or the error): only this machine's own can be bound.
Answered JudgeBinding(int error);

// What looking a server's name up answered, and whose each address it gave
// is (a numeric address is looked up as itself).
struct ServerAddresses
{
    Answered lookup = Answered::Unknown;  // Found: addresses; None: the name server said no such name
    int own = 0;      // addresses of this machine, loopback and unspecified ones among them
    int others = 0;   // addresses of other machines
    int unknown = 0;  // addresses no one could tell
};

// Whether server is this machine: one of its names, or a name that leads to
// one of its addresses. Another only when this machine's names were all read
// and every address the lookup answered with is another machine's; a name
// the lookup found nothing for, and a WebDAV form, are unknown.
Answered JudgeServer(const CString& server, const ThisMachine& machine, const ServerAddresses& resolved);

// The local folder that this machine's share serves: "X$" is drive X's root,
// "ADMIN$" the Windows folder, any other the "Path=" of its record, which must
// be a drive path. None for a share that is no folder ("IPC$").
Answer<CString> JudgeShare(const CString& share, const CString& windows, const ShareRecord& record);
