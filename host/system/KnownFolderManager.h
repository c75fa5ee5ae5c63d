// The shell and the known-folder manager, asked where known folders are:
// their answers as given, for guard/KnownFolders to judge.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "afx/afxstr.h"
#include "host/base/Answer.h"
#include "host/base/IdCollections.h"

// Whom a known folder is asked for.
enum class KnownFolderUser
{
    Running,  // the running user
    New,      // the default user, whom new users are made from
};

// What the manager's definition of a folder says of its place; the same for
// every user.
struct KnownDefinition
{
    enum class Kind
    {
        Unread,      // the manager could not be asked, or did not answer
        NotDefined,  // this Windows does not define it
        Virtual,
        Defined,
    };
    Kind kind = Kind::Unread;
    GUID parent = GUID_NULL;
    CString relative;
    CString parsing;
};

// What the manager's refusal to hand out a folder says: that this Windows
// does not define it only for the answers that mean so (Windows' "not
// found", Wine's E_INVALIDARG); any other failure leaves it unread.
KnownDefinition::Kind JudgeFolderRefusal(HRESULT refusal);

// COM for this thread and the known-folder manager, for as long as it lives.
class KnownFolderManager
{
public:
    KnownFolderManager();
    ~KnownFolderManager();
    KnownFolderManager(const KnownFolderManager&) = delete;
    KnownFolderManager& operator=(const KnownFolderManager&) = delete;

    // Whether the manager could be made: without it, folders that programs
    // registered are unknown.
    bool Available() const { return m_manager != nullptr; }

    // Every id the manager lists; false when it did not answer.
    bool ListIds(GrowingList<KNOWNFOLDERID>& ids) const;

    // Where the shell says the folder id is for user, unverified: the path it
    // gave; None where it gave an empty one (a folder with no path); Unknown
    // where it failed.
    Answer<CString> AskShell(REFKNOWNFOLDERID id, KnownFolderUser user) const;

    // The manager's definition of the folder id.
    KnownDefinition ReadDefinition(REFKNOWNFOLDERID id) const;

private:
    HRESULT m_initialised;
    IKnownFolderManager* m_manager = nullptr;
};
