// What the sources of protected folders name, and the registry reads they
// share. A source that could name a folder but could not be read with
// certainty leaves the names incomplete, which protects everything: never a
// shorter list.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/base/IdCollections.h"
#include "host/registry/RegistryAnswers.h"
#include "guard/DriveDevices.h"
#include "guard/VariableExpansion.h"
#include "host/files/PlaceLineage.h"

struct FolderNames
{
    CStringArray texts;
    CStringArray sources;          // who named each of texts, as a phrase ("named by the settings of bob",
                                   // "shared as Team", "the folder of Neighbour Editor")
    GrowingList<int> usersOwn;     // 1 where a user's own settings named the text: its drive
                                   // letter is judged as that user's (AddMappedPlaces)
    bool readingUsersOwn = false;  // a user's own settings are being read now
    CString reading;               // what is being read now, in words
    CString firstUnknown;          // what first could not be read, in words; empty while complete
    bool complete = true;
    CStringArray loadedUsersRead;  // the SIDs whose loaded settings were read already
    DriveDevices drives;
    LineageCache ways;             // the folders along the ways to settings files, read once per reading
    CStringArray profiles;         // every registered profile's folder, and who registered it, as a
    CStringArray profileSources;   // phrase: each gets the folders of belowProfiles below it
    CStringArray belowProfiles;    // names of folders below a profile, relative to it ("AppData\Local")

    void Add(const CString& text) { AddAs(text, L"named by " + reading); }
    // A folder that is what phrase says it is ("shared as Team").
    void AddAs(const CString& text, const CString& phrase)
    {
        if (text.IsEmpty())
            return;
        texts.Add(text);
        sources.Add(phrase);
        usersOwn.push_back(readingUsersOwn ? 1 : 0);
    }
    // Whether the answer found its thing; one that cannot tell leaves the
    // names incomplete, and the first such says what could not be read.
    template <typename Thing>
    bool Take(const Answer<Thing>& answer)
    {
        return Take(answer.Kind());
    }
    bool Take(Answered answered)
    {
        if (answered == Answered::Unknown && firstUnknown.IsEmpty())
            firstUnknown = reading;
        return ::Take(answered, complete);
    }
};

// The name of subkey index of key, taken into names: false past the last, or
// where the listing cannot tell, which leaves the names incomplete.
bool TakeSubkeyName(HKEY key, DWORD index, CString& name, FolderNames& names);

// The names are incomplete unless key looks now as it did before.
void RequireSameShape(HKEY key, const KeyShape& before, FolderNames& names);

// Calls visit(name) for every subkey of key, listed by index; a listing that
// does not answer, or a key whose shape changed meanwhile, leaves the names
// incomplete, as the reading of listing (in words: "the list of registered profiles").
template <typename Visit>
void ForEachSubkey(HKEY key, const CString listing, FolderNames& names, Visit visit)
{
    names.reading = listing;
    const KeyShape shape = ReadKeyShape(key);
    CString name;
    for (DWORD index = 0; TakeSubkeyName(key, index, name, names); ++index)
    {
        visit(name);
        names.reading = listing;
    }
    RequireSameShape(key, shape, names);
}

// A folder named by a setting: expanded with the given variables, or, where a
// name is unknown or the setting is empty, no certain answer.
void AddSetting(const CString& text, const VariableTable& variables, FolderNames& names);

// A folder setting as its type says: one to expand (REG_EXPAND_SZ), or a
// plain string, which the shell takes as it stands and a program may expand
// all the same: both folders are protected.
void AddTypedSetting(const CString& text, DWORD type, const VariableTable& variables, FolderNames& names);

// The folder a string value names, expanded; nothing when there is no such value.
void AddStringSetting(HKEY key, const wchar_t* name, const VariableTable& variables, FolderNames& names);
