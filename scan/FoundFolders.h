// The folders the scan found, held from the scan until Remove or the dialog's
// end, so that Remove deletes those very folders wherever they now are and
// nothing that was put in their place.
#pragma once

#include <memory>

#include "afx/afxstr.h"
#include "host/files/PinnedFolder.h"

enum FoundFolder
{
    kInstallBaseVendor,        // the vendor folder of each installation base
    kLegacyInstallBaseVendor,
    kRegisteredLocation,       // the program folders
    kX86ProgramFiles,
    kNativeProgramFiles,
    kFoundFolderCount,
};

const int kNoHolder = -1;

// Which found folder's hold stands for each one: its own, or that of a found
// folder it is or lies inside (one deletion takes both, and two holds of one
// folder would shut each other out); kNoHolder where nothing was seen.
// Holders are folders that lie inside no other; of two that are the same
// folder, the one found first holds.
void ChooseHolders(const FolderLineage* const (&lineages)[kFoundFolderCount], int (&holders)[kFoundFolderCount]);

// How a found folder is held.
enum class Hold
{
    None,     // not seen, or released
    Delete,   // without delete sharing, as are the folders above it: no other
              // program renames, replaces or deletes any of them meanwhile
    Look,     // someone else held it without delete sharing at the scan: it
              // is kept open so that nothing else can take its ids, and Remove
              // deletes it only if it can hold that very folder then
    Covered,  // lies inside (or is) another found folder that holds it
};

class FoundFolders
{
public:
    // What the scan saw: for each found folder, its text and the folder
    // opened there to look at it (null when none). The holders are opened
    // again from their texts for deletion, and kept only when that open
    // reaches the folders looked at.
    void HoldAll(const CString (&paths)[kFoundFolderCount], std::unique_ptr<PinnedFolder> (&looked)[kFoundFolderCount]);

    Hold HoldOf(FoundFolder which) const { return m_hold[which]; }
    int HolderOf(FoundFolder which) const { return m_holder[which]; }

    // What the scan's look at a found folder answered, where it saw none:
    // why Remove has nothing of it to delete.
    void NoteLook(FoundFolder which, PinResult look) { m_look[which] = look; }
    PinResult LookOf(FoundFolder which) const { return m_look[which]; }

    // The folder held for deletion, taken over by the caller; a folder only
    // looked at is opened for deletion first, and given only when that open
    // reaches it. Null otherwise.
    std::unique_ptr<PinnedFolder> TakeForDeletion(FoundFolder which);
    void Release(FoundFolder which);

private:
    CString m_paths[kFoundFolderCount];
    std::unique_ptr<PinnedFolder> m_pins[kFoundFolderCount];
    Hold m_hold[kFoundFolderCount] = {};
    int m_holder[kFoundFolderCount] = { kNoHolder, kNoHolder, kNoHolder, kNoHolder, kNoHolder };
    PinResult m_look[kFoundFolderCount] = { PinResult::Refused, PinResult::Refused, PinResult::Refused,
                                            PinResult::Refused, PinResult::Refused };
};
