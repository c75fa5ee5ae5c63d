// The folders the program never deletes, known by their ids whatever they are
// called, and the judgement of a folder about to be deleted against them.
#pragma once

#include "afx/afxstr.h"
#include "host/base/Answer.h"
#include "host/base/IdCollections.h"
#include "host/files/PinnedFolder.h"

struct ProtectedFolders
{
    CString windows;                 // what was named, for reports and tests: the Windows folder,
    CString profiles;                // the folder of the users' profiles,
    CStringArray keep;               // and the folders never to delete with their ancestors
    IdSet kept;                      // the ids of every folder never to delete and of every
                                     // folder above one: system folders, every profile and its
                                     // users' data folders, and for a folder not there yet, the
                                     // nearest folder on its way that is
    ULONGLONG windowsId = 0;         // nothing inside the Windows folder is deleted
    ULONGLONG profilesId = 0;        // nor a folder directly inside the profiles folder: a whole profile
    bool complete = false;           // true only once every source has answered with certainty: a list
                                     // that may lack a folder, or was never read, protects everything

    // For telling the user why a folder is kept: who named each place of
    // keep, the place each kept id came with (its index in keep, kWindows or
    // kProfiles), and the first thing that could not be read.
    static const int kWindows = -1;
    static const int kProfiles = -2;
    CStringArray keepSources;
    IdList keptIds;
    GrowingList<int> keptPlaces;
    GrowingList<int> keptOwn;        // 1 where the id is the place's own folder, 0 for one above it
    CString reading;                 // what is being read now, in words ("the settings of bob")
    CString firstUnknown;            // what first could not be read, in words; empty while complete

    void Keep(ULONGLONG id, int place, bool own)
    {
        kept.Add(id);
        keptIds.push_back(id);
        keptPlaces.push_back(place);
        keptOwn.push_back(own ? 1 : 0);
    }

    // Whether the answer found its thing; one that cannot tell leaves the list
    // incomplete, and the first such says what could not be read.
    template <typename Thing>
    bool Take(const Answer<Thing>& answer)
    {
        return Take(answer.Kind());
    }
    bool Take(Answered answered)
    {
        if (answered == Answered::Unknown && firstUnknown.IsEmpty())
            firstUnknown = reading.IsEmpty() ? CString(L"a folder") : reading;
        return ::Take(answered, complete);
    }
};

// Why the guard keeps a folder; Allowed for one it lets the program delete.
struct Refusal
{
    enum class Why
    {
        Allowed,
        ListIncomplete,  // not every folder users keep data in could be found: source says what was not read
        IsProtected,     // it is place, which source says what it is ("named by the settings of bob")
        HoldsProtected,  // it holds place, which source says what it is ("shared as Team")
        InsideWindows,   // it is, or is inside, the Windows folder
        WholeProfile,    // it is a user's whole profile
        NotPlaced,       // where it is now could not be read
        NotLocal,        // its text names no local folder as written
        Unreachable,     // it cannot be opened from its drive's root as a plain folder (a link on the way, say)
        Gone,            // found, and no longer there when the scan came to hold it
        WindowsOwned,    // Windows itself installed it: its owner is Windows' servicing account
        OwnerNotRead,    // who owns it could not be read
        KeptInPart,      // the rest of it was deleted; place, inside it, was kept for inner
    };
    Why why = Why::Allowed;
    CString place;
    CString source;
    Why inner = Why::Allowed;
};

// Why a folder with this owner (a SID's text, as the system answered) is
// kept: WindowsOwned where Windows' servicing account (TrustedInstaller)
// owns it, which is what Windows put there itself (Program Files\Windows
// NT, the defender's and the media player's folders); OwnerNotRead where the
// owner could not be read; Allowed otherwise.
Refusal::Why JudgeOwner(const Answer<CString>& ownerSid);

// Why deleting the folder with this lineage is refused, as IsProtectedFolder
// judges it, with the protected folder concerned and who named it.
Refusal JudgeFolder(const FolderLineage& lineage, const ProtectedFolders& folders);

// Whether deleting the folder with this lineage (the ids from its drive's root
// down to its own) would delete a protected folder or the Windows folder's
// content; always, when the list is not complete or the lineage is empty. Only
// ids are compared: ids of another volume that coincide refuse too.
bool IsProtectedFolder(const FolderLineage& lineage, const ProtectedFolders& folders);
