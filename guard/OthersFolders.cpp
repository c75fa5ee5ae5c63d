// The folders this machine shares and those of the programs registered on it.
#include "guard/OthersFolders.h"

#include <cwchar>

#include <lm.h>

#include "guard/NetworkPaths.h"
#include "host/base/DrivePath.h"
#include "host/base/NameCompare.h"
#include "host/base/PathJoin.h"
#include "host/base/ScopedHandles.h"
#include "host/registry/RegistryAnswers.h"
#include "host/system/ServedShares.h"
#include "host/system/ThisMachine.h"

namespace
{

// Collects folders that belong to others into a FolderNames, each with a phrase saying whose it
// is. Shares come from the server's registry records and from the running service, and both go
// through JudgeShare. Programs come from the Uninstall and App Paths lists, which AddEntriesOf
// walks, and their command texts are expanded before FolderOfCommand cuts them down to a folder.
// Answers pass through names.Take before they are used, so a folder is added only where its answer
// was accepted.
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const wchar_t kAppPathsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
const wchar_t kProduct[] = L"VELTOR";

// An underscore is no word character here, so "VELTOR_is1" still holds the word VELTOR.
bool IsWordCharacter(wchar_t c)
{
    return iswalnum(c) != 0;
}

// Whether text holds word as a whole word, in any case.
bool HoldsWord(const CString& text, const wchar_t* word)
{
    const int length = static_cast<int>(wcslen(word));
    for (int at = 0; at + length <= text.GetLength(); ++at)
    {
        if (!EqualIgnoringCase(text.GetString() + at, length, word, length))
            continue;
        // In "Neveltor" the match at 2 follows an "e" and fails, but the search goes on, as a
        // later match may stand alone. Testing at == 0 first keeps text[-1] from being read.
        const bool startsWord = at == 0 || !IsWordCharacter(text[at - 1]);
        const bool endsWord = at + length == text.GetLength() || !IsWordCharacter(text[at + length]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// Strips spaces and tabs; a text of nothing else comes back empty.
CString Trimmed(const CString& text)
{
    int start = 0, end = text.GetLength();
    while (start < end && (text[start] == L' ' || text[start] == L'\t'))
        ++start;
    while (end > start && (text[end - 1] == L' ' || text[end - 1] == L'\t'))
        --end;
    return CString(text.GetString() + start, end - start);
}

// The program part of a command, and whether it was quoted.
CString ProgramOf(const CString& command)
{
    const CString text = Trimmed(command);
    if (text.GetLength() > 0 && text[0] == L'"')
    {
        // close counts from the opening quote, so the text between the quotes is close - 1 long:
        // in "C:\a.exe" with its quotes, close is 9 and 8 characters are kept. With no closing
        // quote the whole rest is taken.
        const int close = text.Find(L"\"", 1);
        return close < 0 ? text.Mid(1) : text.Mid(1).Left(close - 1);
    }
    // Unquoted, Windows tries the names that end at each space: the first
    // that ends in a program's extension is the one it runs.
    for (int at = 0; at <= text.GetLength(); ++at)
    {
        const bool end = at == text.GetLength() || text[at] == L' ' || text[at] == L',';
        if (end && at >= 4 && EqualIgnoringCase(text.GetString() + at - 4, 4, L".exe", 4))
            return text.Left(at);
    }
    const int space = text.Find(L" ");
    return space < 0 ? text : text.Left(space);
}

// An icon's index after its file (",0", ",-101"), which names no file.
CString WithoutIconIndex(const CString& program)
{
    // Needed for icons that are not programs, since ProgramOf already stops at a comma after
    // ".exe". "app.ico,-101" is walked back to the comma at 7 and cut there; "v2" stops at the
    // "v", no comma, and stays whole.
    int comma = program.GetLength() - 1;
    while (comma >= 0 && (iswdigit(program[comma]) || program[comma] == L'-'))
        --comma;
    return comma >= 0 && comma < program.GetLength() - 1 && program[comma] == L',' ? program.Left(comma) : program;
}

// A text as its type would have it expanded: a name not defined stays as it stands.
CString Expanded(const CString& text, const VariableTable& variables)
{
    CString expanded;
    return ExpandVariables(text, variables, expanded) ? expanded : text;
}

void AddCommandFolder(const CString& command, const VariableTable& variables, const CString& phrase, FolderNames& names)
{
    // Expansion comes first because FolderOfCommand needs an absolute path: a variable left
    // unexpanded at the start makes the answer Unknown, which Take then sees.
    const Answer<CString> folder = FolderOfCommand(Expanded(command, variables));
    if (names.Take(folder))
        names.AddAs(folder.Value(), phrase);
}

// A value of an entry that may be missing: its text where it is there.
bool ReadOptional(HKEY key, const wchar_t* name, FolderNames& names, CString& text)
{
    // A missing value and a blank one both return false, so after true the text has at least one
    // character.
    const Answer<CString> value = ReadStringValue(key, name);
    if (!names.Take(value))
        return false;
    text = Trimmed(value.Value());
    return !text.IsEmpty();
}

void AddUninstallEntry(HKEY entry, const CString& keyName, const VariableTable& variables, FolderNames& names)
{
    CString displayName;
    // The result is not needed: without a display name the text stays empty, and ownership is
    // judged by the key's name alone.
    ReadOptional(entry, L"DisplayName", names, displayName);
    if (IsVeltorsOwn(keyName, displayName))
        return;
    const CString phrase = L"the folder of " + (displayName.IsEmpty() ? keyName : displayName);
    CString location;
    if (ReadOptional(entry, L"InstallLocation", names, location))
    {
        // Only a quoted location goes through ProgramOf. Unquoted, C:\Program Files\X would be cut
        // at its first space to C:\Program.
        if (location[0] == L'"')
            location = ProgramOf(location);
        names.AddAs(Expanded(location, variables), phrase);
        return;
    }
    // All three are tried, not just the first that answers: an msiexec uninstall command gives no
    // folder, while the icon may still name one.
    for (const wchar_t* value : { L"UninstallString", L"QuietUninstallString", L"DisplayIcon" })
    {
        CString command;
        if (ReadOptional(entry, value, names, command))
            AddCommandFolder(command, variables, phrase, names);
    }
}

void AddAppPath(HKEY entry, const CString& keyName, const VariableTable& variables, FolderNames& names)
{
    const CString phrase = L"the folder of " + keyName;
    CString program;
    if (ReadOptional(entry, L"", names, program))
        AddCommandFolder(program, variables, phrase, names);
    CString path;
    if (!ReadOptional(entry, L"Path", names, path))
        return;
    // A list of folders, as the search path is.
    for (int start = 0; start <= path.GetLength();)
    {
        // The last piece ends at the text's length, so start passes it and the loop stops.
        // "C:\A;;D:\B" gives the pieces 0-4, an empty one at 5, which is skipped, and 6-10.
        int end = path.Find(L";", start);
        if (end < 0)
            end = path.GetLength();
        const CString folder = Trimmed(CString(path.GetString() + start, end - start));
        if (!folder.IsEmpty())
            names.AddAs(Expanded(folder, variables), phrase);
        start = end + 1;
    }
}

template <typename AddEntry>
void AddEntriesOf(HKEY root, const wchar_t* listKey, REGSAM view, FolderNames& names, AddEntry addEntry)
{
    ScopedRegKey list;
    if (!names.Take(OpenKeyToRead(root, listKey, list, view)))
        return;
    ForEachSubkey(list.Get(), names.reading, names, [&](const CString& name) {
        ScopedRegKey entry;
        if (names.Take(OpenKeyToRead(list.Get(), name, entry, view)))
            addEntry(entry.Get(), name);
    });
}

} // namespace

bool IsVeltorsOwn(const CString& keyName, const CString& displayName)
{
    return HoldsWord(keyName, kProduct) || HoldsWord(displayName, kProduct);
}

Answer<CString> FolderOfCommand(const CString& command)
{
    // Trimming must come before WithoutIconIndex, whose walk from the end would stop at a trailing
    // space.
    const CString program = WithoutIconIndex(Trimmed(ProgramOf(command)));
    const int separator = LastSeparator(program);
    const CString file = program.Mid(separator + 1);
    if (program.IsEmpty() || EqualIgnoringCase(file, file.GetLength(), L"msiexec.exe", -1) ||
        EqualIgnoringCase(file, file.GetLength(), L"msiexec", -1))
        return Answer<CString>::None();
    // A text with a slash but no separator is not a bare name; it goes on and becomes Unknown
    // below.
    if (separator < 0 && program.Find(L"/") < 0)
        return Answer<CString>::None();  // found by Windows in its own folders
    if (!IsAbsolutePath(program) || separator < 2)
        return Answer<CString>::Unknown();
    return Answer<CString>::Of(program.Left(separator == 2 ? 3 : separator));
}

namespace
{

// The folders of the shares the server records, under its key.
void AddRecordedShares(FolderNames& names)
{
    ScopedRegKey shares;
    if (!names.Take(OpenKeyToRead(HKEY_LOCAL_MACHINE, kServerSharesKey, shares)))
        return;
    ForEachStringValue(shares.Get(), OtherTypes::Named, names.complete, [&](const CString& share, const CString&, DWORD) {
        NetworkPath path;
        path.share = share;
        const Answer<CString> folder = JudgeShare(path, CString(), ReadShareRecord(share));
        if (names.Take(folder))
            names.AddAs(folder.Value(), L"shared as " + share);
    });
}

// The folders the server service serves now: a share made for the time
// being has no record, and only the service knows it.
void AddServedFolders(FolderNames& names)
{
    // The caller's words are put back at the end, so a return added in between would leave the
    // wrong ones.
    const CString reading = names.reading;
    names.reading = L"the shares this machine's server serves";
    const ServedShareList served = AskServedShares();
    if (names.Take(JudgeServedShareList(served.status)))
    {
        for (size_t i = 0; i < served.shares.size(); ++i)
        {
            const ServedShare& share = served.shares[i];
            if (!IsFolderShare(share.type))
                continue;
            NetworkPath path;
            path.share = share.name;
            // The list as a whole was answered, so each share in it is judged as one successfully
            // asked for. A share that is also recorded reaches AddAs a second time, with the same
            // phrase.
            const Answer<CString> folder =
                JudgeShare(path, CString(), JudgeServedShare(NERR_Success, share.type, share.path));
            if (names.Take(folder))
                names.AddAs(folder.Value(), L"shared as " + share.name);
        }
    }
    names.reading = reading;
}

} // namespace

void AddSharedFolders(FolderNames& names)
{
    // Neither source depends on the other: if the service gives no list, the recorded shares are
    // already added.
    AddRecordedShares(names);
    AddServedFolders(names);
}

void AddRegisteredPrograms(HKEY root, REGSAM view, const VariableTable& variables, FolderNames& names)
{
    AddEntriesOf(root, kUninstallKey, view, names, [&](HKEY entry, const CString& name) {
        AddUninstallEntry(entry, name, variables, names);
    });
    AddEntriesOf(root, kAppPathsKey, view, names, [&](HKEY entry, const CString& name) {
        AddAppPath(entry, name, variables, names);
    });
}
