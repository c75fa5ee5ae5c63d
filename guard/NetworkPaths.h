// How a network path reads, and the plain judgements over what this machine
// records about it. A path "\\server\share\rest" reaches a folder of this
// machine only through a share of this machine, whatever the server is
// called; so a share of that name is taken where it is on the local disk,
// and a share name this machine does not have protects nothing here, where
// the removal never reaches. No server is asked anything.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/base/Answer.h"
#include "host/system/ThisMachine.h"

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

// The local folder a share of this machine named as path's is serves,
// whatever server path names: a share its server records is the "Path=" of
// that record, which must be a drive path; with no record, "X$" is drive X's
// root and "ADMIN$" the Windows folder (windows). None for a share name this
// machine does not have and for one that is no folder ("IPC$"). A WebDAV form
// ("\\server@SSL\...", "\\server@8080\...", "\\server\DavWWWRoot\..."), which
// a web server serves, and a redirector's own form ("\\;LanmanRedirector\...",
// whose server part is the redirector's name), are unknown.
Answer<CString> JudgeShare(const NetworkPath& path, const CString& windows, const ShareRecord& record);

// The record a share without a registry record has where this machine's
// server service serves it for the time being, from what the service
// answered about it (status, and with success its type and path): Found
// with its path for a folder it serves; None where it serves no such share,
// serves it as no folder (a printer, IPC$), or serves nothing at all (no
// server service on this system, or it is stopped); Unknown for any other answer.
ShareRecord JudgeServedShare(DWORD status, DWORD type, const CString& path);

// Whether the server service's list of what it serves now can be taken:
// Found with success; None where it serves nothing at all (no server service
// on this system, or it is stopped); Unknown for any other answer.
Answered JudgeServedShareList(DWORD status);

// Whether a share the service serves, of that type, is a folder.
bool IsFolderShare(DWORD type);

// What a drive letter of this session leads to, from the device the system
// records for it (QueryDosDevice): Found with the network path a network
// drive maps ("\Device\LanmanRedirector\;Q:0...\server\share",
// "\Device\Mup\;LanmanRedirector\;Q:0...\server\share", "\??\UNC\server\share");
// None for a drive on this machine (a volume, or another name for a local
// folder); Unknown for another redirector's (WebDAV's) or a form it cannot read.
Answer<CString> NetworkPathOfDevice(const CString& device);

// Whether a drive letter that a user's settings name, and nothing of that
// user's explains, is this session's letter of the same name: where this
// session has it (device, as ReadDriveDevice answered) and it is the user's
// own session, or the letter is a volume of this machine, which every session
// shares. A letter this session maps or substitutes is its own, and another
// user's may lead elsewhere: Unknown.
Answered JudgeUnexplainedLetter(const Answer<CString>& device, bool ownSession);

// Whether this process's drive letters are those of the running user's
// desktop, from its token's elevation type: an elevated token split from the
// desktop's (TokenElevationTypeFull) has a logon session, and so drive
// letters, of its own; a token that was never split shares the desktop's.
bool SharesTheDesktopsLetters(const Answer<DWORD>& elevationType);
