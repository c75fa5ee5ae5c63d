// Network paths that may lead back to this machine: "\\localhost\C$\Users",
// "\\?\UNC\<this machine>\<a share>\...". Such a path opens a local folder,
// which is protected where it is on the local disk; one that names another
// machine protects nothing here, where the removal never reaches; one the
// program cannot tell apart is unknown.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/IdCollections.h"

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

// What this machine answers to on the network.
struct ThisMachine
{
    CStringArray names;      // "localhost", its NetBIOS and DNS names, the other names its server takes
    CStringArray addresses;  // the addresses of its interfaces, each as InetNtop writes it
    bool complete = false;   // every name and address was read
};

// What looking a server's name up answered: the addresses as InetNtop writes
// them (a numeric address is looked up as itself).
enum class NameLookup
{
    Addresses,
    NoSuchName,  // nothing on the network answers to it
    Failed,      // no certain answer
};
struct ServerAddresses
{
    NameLookup lookup = NameLookup::Failed;
    CStringArray addresses;
};

enum class ServerAnswer
{
    ThisMachine,
    Another,
    Unknown,
};
// Whether server is this machine: one of its names, a loopback address or one
// of its own. Another only when this machine's names and addresses were all
// read and the lookup answered with certainty.
ServerAnswer JudgeServer(const CString& server, const ThisMachine& machine, const ServerAddresses& resolved);

// A share as this machine's server records it: the value named for it under
// LanmanServer\Shares, a list of "Key=value" lines.
struct ShareRecord
{
    enum class State
    {
        Read,
        Absent,
        Failed,  // there, and not read, or not a list of lines
    };
    State state = State::Failed;
    CStringArray lines;
};

enum class ShareAnswer
{
    Folder,    // the share is this local folder
    NoFolder,  // a share that is no folder ("IPC$")
    Unknown,
};
// The local folder that this machine's share serves: "X$" is drive X's root,
// "ADMIN$" the Windows folder, any other the "Path=" of its record, which must
// be a drive path.
ShareAnswer JudgeShare(const CString& share, const CString& windows, const ShareRecord& record, CString& folder);

// Where on the local disk network paths lead, learnt once per server.
class NetworkPlaces
{
public:
    // For a path to this machine, the local path it opens (its share's folder
    // and the rest of its names; empty for a share that is no folder).
    // windows: where the Windows folder is, which "ADMIN$" serves.
    ServerAnswer Place(const NetworkPath& path, const CString& windows, CString& local);

private:
    ServerAnswer Server(const CString& server);

    ThisMachine m_machine;
    bool m_machineRead = false;
    PathTable<int> m_servers;
};
