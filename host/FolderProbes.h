// Probes behind the rule of which folders the program may delete.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "scan/PathRules.h"

// The host's Windows, program-files, common-files, application-data and
// profiles folders; every known folder the shell can name, for the running
// user and for new users; the folders of every user whose settings are
// loaded, as those settings name them; every profile registered in
// ProfileList with its users' data folders. Each where it really is (links,
// drive aliases and short names resolved), with no length limit.
ProtectedFolders ReadProtectedFolders();

// Where reading the list spends its time, in milliseconds, for the bench: each
// source of folder names apart, then opening every folder they name.
struct ProbeCosts
{
    double system = 0;          // the Windows and profiles folders, and the machine's variables
    double currentVersion = 0;  // the program-files and common-files settings
    double profiles = 0;        // the registered profiles
    double loadedUsers = 0;     // the loaded users' folder settings
    double knownFolders = 0;    // the known-folder manager
    double opening = 0;         // every named folder opened to learn where it is
    double identities = 0;      // the ids along every place, which the guard compares
};
ProtectedFolders ReadProtectedFolders(ProbeCosts& costs);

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

// What the open of an ancestor of a folder that is not there says of where
// that folder would be: the nearest ancestor that is there decides. One that
// is there and cannot be opened (access denied to an administrator without
// backup rights, say, while the lookup below it still answers "not found")
// leaves the place unknown, and the list incomplete.
enum class AncestorAnswer
{
    Placed,     // where it really is is known
    OnNoDrive,  // Windows names it on no local drive, where the removal never reaches: the text stands
    NotThere,   // look further up
    Unknown,
};
AncestorAnswer JudgeAncestor(bool opened, bool placed, DWORD openError);
