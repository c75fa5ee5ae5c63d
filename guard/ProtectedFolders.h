// The folders the program never deletes, known by their ids whatever they are
// called, and the judgement of a folder about to be deleted against them.
#pragma once

#include "afx/afxstr.h"
#include "host/Answer.h"
#include "host/IdCollections.h"
#include "host/PinnedFolder.h"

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

    // Whether the answer found its thing; one that cannot tell leaves the list incomplete.
    template <typename Thing>
    bool Take(const Answer<Thing>& answer)
    {
        return ::Take(answer, complete);
    }
    bool Take(Answered answered) { return ::Take(answered, complete); }
};

// Whether deleting the folder with this lineage (the ids from its drive's root
// down to its own) would delete a protected folder or the Windows folder's
// content; always, when the list is not complete or the lineage is empty. Only
// ids are compared: ids of another volume that coincide refuse too.
bool IsProtectedFolder(const FolderLineage& lineage, const ProtectedFolders& folders);
