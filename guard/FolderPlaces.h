// Where each folder the sources name really is: its text opened as Win32
// opens it, whatever its spelling, and read back from the handle; a folder
// that is not there is placed below its nearest ancestor that is.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "guard/DriveDevices.h"
#include "guard/NetworkPlaces.h"
#include "guard/PlacingRoad.h"
#include "guard/ProtectedFolders.h"
#include "host/base/IdCollections.h"
#include "host/files/LinkText.h"
#include "host/files/PlaceLineage.h"

// What one reading of the list learnt of folders that are not there, so that
// what the folders of many settings share is looked up once: under Wine a
// name that is not there is searched for through its whole folder. Looked up
// by key, so that the cost grows with the number of folders, not its square.
struct Lookups
{
    explicit Lookups(DriveDevices& drives) : m_drives(drives) {}

    PathTable<bool> missing;         // full paths seen not there
    PathTable<CString> foundPlace;   // full paths seen there, and where each really is
    NetworkPlaces network;           // where network paths to this machine lead
    PlacingRoad road;                // the texts the placing under way was sent on to

    bool IsMissing(const CString& path) const { return missing.Find(PathKey(path)) != nullptr; }
    void AddMissing(const CString& path) { missing.Add(PathKey(path), true); }

    // What this session's drive letter leads to, judged once from its record:
    // the network path of a mapped drive, None for a drive of this machine, or
    // no drive at all.
    const Answer<CString>& NetworkOfDrive(wchar_t letter);
    // Whether this session has the drive letter, as the system records it.
    Answered HasDrive(wchar_t letter);

private:
    DriveDevices& m_drives;  // the reading's drive records, which the names' sources read too
    bool m_driveJudged[26] = {};
    Answer<CString> m_driveNetwork[26];
};

// Places where protected folders are, each with the id of the folder opened
// there while it was placed (0 where none was: a folder not there yet), so
// that a folder put there since can be told from it.
struct PlacedFolders
{
    CStringArray places;
    IdList ids;

    void Add(const CString& place, ULONGLONG id = 0)
    {
        places.Add(place);
        ids.push_back(id);
    }
};

// Where the folder that text names really is, added to out, from its entry
// opened once (a link as itself where the platform allows, so that what is
// judged is what was opened), and, for a link, where it leads too. A folder
// that is not there is protected by its full path and where it would be; one
// that is there and cannot be opened leaves the list incomplete. A network
// path is taken where this machine's share of its name leads on the local
// disk, and so is a text on a drive this session maps to a share: neither is
// opened; a share name this machine does not have protects nothing here; any
// other text that names no drive path (a device, a server without a share),
// a text that is not absolute, and a placing that comes back to a text it was
// sent on to before (or goes on for too many steps), leave the list incomplete.
void ResolveInto(const CString& text, ProtectedFolders& folders, Lookups& lookups, PlacedFolders& out);

// The one place a folder must resolve to, and the id of the folder opened
// there: the first answer, or nothing, and then the list is incomplete.
CString ResolveOne(const CString& text, ProtectedFolders& folders, Lookups& lookups, ULONGLONG& id);

// What one part of a name below a folder is, from what that folder's listing
// answered (Found, with what it lists under the part's name: nothing, or
// true for a plain folder; None when the folder is not there): Absent,
// certainly not there; PlainFolder, listed as a folder whose own listing may say what is
// below it; PlacedAsAnyName where nothing is certain (a link, a file, a part
// Win32 would rewrite, a listing that did not answer).
enum class ListedPart
{
    Absent,
    PlainFolder,
    PlacedAsAnyName,
};
ListedPart JudgeListedPart(const CString& part, Answered listing, const bool* listedAsPlainFolder);

// Whether a folder's listed entry is a plain folder, which is where its
// parent's place and its long name say: a folder with no reparse point of any
// kind (a link, or anything its open could be sent elsewhere by, is opened
// and judged by itself instead).
bool IsPlainListedFolder(DWORD attributes);

// Where the link at linkPlace (a drive path) leads, from what it says: a
// drive path ("\??\C:\Data", or a relative target read against the link's
// folder), or a network path ("\??\UNC\host\share\..."), which is placed
// through this machine's share of its name and never opened. A volume named
// by its own name ("\??\Volume{...}\") and any other form are unknown.
Answer<CString> JudgeLinkTarget(const CString& linkPlace, const LinkText& text);

// Where folder (a drive path) is on a way with no link, for a file in it to
// be opened there: each link on the way (or at it) followed by what it says,
// a share of this machine's by its folder. Where
// the platform follows every link on open (Wine), the way as it stands, which
// its opens go through as Windows would. Unknown for a link that leads
// nowhere local, or a way that passes too many.
// ways, when given, keeps what one reading learnt of the folders along ways,
// so that the parents many profiles share are opened once.
Answer<CString> PlainWayTo(const CString& folder, LineageCache* ways = nullptr);

// How a link's target is placed, from what the system answered: by what the
// link says, where it was held as itself (Windows); by opening it through,
// where the platform follows every link on open and the first open showed no
// link either (Wine: that open went through already), and for a folder mount,
// whose volume is always this machine's; unknown where the
// first open held a link as itself and the second none (it changed).
enum class LinkRoad
{
    ByWhatItSays,
    OpenedThrough,
    Unknown,
};
LinkRoad ChooseLinkRoad(bool openedAsLink, const LinkText& says);

// Which places protect a folder besides the one its entry, opened as itself
// where the platform allows, shows. openedAsLink: the opened entry is a link
// (Windows opens a link as itself, so that place is the link's own).
// listedAsLink: its folder lists a link under its name (Wine follows every
// link on open, so only its listing shows one; on Windows a link put there
// after the open shows so too).
struct LinkPlaces
{
    bool target = false;       // where the link leads, from a second open that follows it
    bool listedPlace = false;  // the link's own place, from its parent's place and its listed name
};
LinkPlaces LinkPlacesToProtect(bool openedAsLink, bool listedAsLink);

