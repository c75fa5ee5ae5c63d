// The one rule for folders that come from outside or are about to be deleted.
#pragma once

#include <memory>

#include "afx/afxstr.h"
#include "guard/ProtectedFolders.h"
#include "host/files/PinnedFolder.h"

// The protected folders, read once for one operation (a scan, or one Remove)
// when a folder first needs judging, and never kept beyond it.
class ProtectedFoldersOnce
{
public:
    const ProtectedFolders& Get();

    // A folder found and held that Remove judges when it takes it (a
    // program-files VELTOR folder): a location that is that very folder is
    // deleted as it, so the scan need not judge the location itself.
    void JudgeAtRemove(const PinnedFolder* folder);
    bool IsJudgedAtRemove(const PinnedFolder& folder) const;

private:
    static const int kMostJudgedAtRemove = 2;

    ProtectedFolders m_folders;
    bool m_read = false;
    const PinnedFolder* m_judgedAtRemove[kMostJudgedAtRemove] = {};
};

// The folders the guard kept in one operation, each once, with why.
class KeptFolders
{
public:
    void Add(const CString& path, const Refusal& refusal);
    int Count() const { return m_paths.GetSize(); }
    const CString& Path(int i) const { return m_paths[i]; }
    Refusal Why(int i) const;

private:
    CStringArray m_paths;
    GrowingList<int> m_whys;
    GrowingList<int> m_inners;
    CStringArray m_places;
    CStringArray m_sources;
};

// What the scan keeps of a registered location: whether it records path (a
// folder the program may delete, or one that Remove judges as a folder found
// elsewhere; or a file, which only existence decides: the removal never
// deletes a file, and reports its group failed), and the folder opened there
// to look at it (null for a file). why, when given, says why the guard kept
// a folder that is there (Allowed where it did not).
bool RecordLocation(const CString& path, ProtectedFoldersOnce& guard, std::unique_ptr<PinnedFolder>& looked,
                    Refusal* why = nullptr);

// The folder at path opened to look at it, as the removal would reach it;
// null when it cannot be opened that way, and then result, when given, says
// why (Refused also for a text that is no absolute local path).
std::unique_ptr<PinnedFolder> LookAtFolder(const CString& path, PinResult* result = nullptr);

// Whether the program may delete the folder held: judged by where it is now,
// read from its handle, against the protected folders of this operation;
// why, when given, says why not.
bool MayDeleteHeldFolder(const PinnedFolder& folder, ProtectedFoldersOnce& guard, Refusal* why = nullptr);
