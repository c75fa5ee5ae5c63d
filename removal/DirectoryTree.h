// Deleting a folder tree through handles: every folder held from the moment it
// is checked until it is gone, every entry opened inside its held parent and
// checked before anything is deleted through it.
#pragma once

#include "afx/afxstr.h"
#include "guard/ProtectedFolders.h"
#include "host/files/PinnedFolder.h"

// Why a folder met inside the tree is kept, from its held handle; Allowed for
// one that may go.
using InnerFolderJudge = Refusal::Why (*)(HANDLE folder);

// Kept where Windows' servicing account owns it, or where its owner cannot be read.
Refusal::Why JudgeInnerFolderOwner(HANDLE folder);

// What became of a tree: gone whole, or not. A folder inside it that the
// judge keeps is left whole with the folders that hold it; everything else
// goes. Where that was all that stayed, keptInside names the first such
// folder (relative to the tree's folder) and keptWhy says why.
struct TreeDeletion
{
    bool removed = false;
    CString keptInside;
    Refusal::Why keptWhy = Refusal::Why::Allowed;
};

// Deletes the folder pinned for deletion with everything beneath it.
// A link inside it is removed as a link where Windows allows that, otherwise
// left in place, and the tree is not removed. Stops at the first entry that
// cannot be removed; what was deleted before stays deleted.
TreeDeletion DeletePinnedTree(PinnedFolder& folder, InnerFolderJudge judge = JudgeInnerFolderOwner);
