#include "host/ThisMachine.h"

#include "host/GrowingText.h"
#include "host/RegistryAnswers.h"
#include "host/RegistryText.h"
#include "host/ScopedHandles.h"

namespace
{

const wchar_t kServerParametersKey[] = L"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Parameters";
const wchar_t kSharesKey[] = L"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares";
// A share's record is a few short lines; anything longer is not one.
const DWORD kLongestRecordBytes = 256 * 1024;

// The lines of a REG_MULTI_SZ value, up to its end whether or not it is terminated.
CStringArray LinesOf(const RegistryData& data)
{
    CStringArray lines;
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data.bytes.Data());
    const int count = static_cast<int>(data.size / sizeof(wchar_t));
    for (int start = 0, i = 0; i <= count; ++i)
    {
        if (i == count || text[i] == L'\0')
        {
            if (i > start)
                lines.Add(CString(text + start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

// One of this machine's names; false when it cannot be read (an empty name,
// such as the domain part of a machine in none, is no failure).
bool AddComputerName(COMPUTER_NAME_FORMAT format, CStringArray& names)
{
    DWORD size = 0;
    if (GetComputerNameExW(format, nullptr, &size))
        return true;
    if (GetLastError() != ERROR_MORE_DATA)
        return false;
    WideBuffer name;
    if (!name.Reserve(size + 1))
        return false;
    DWORD length = size + 1;
    if (!GetComputerNameExW(format, name.Data(), &length))
        return false;
    if (length > 0)
        names.Add(CString(name.Data(), static_cast<int>(length)));
    return true;
}

// A list of lines that this machine's server keeps in a value under
// HKLM: None when the key or the value is not there, Unknown when it is
// there and is not read, or is not such a list (a single string counts as
// one line where single allows it).
Answered ReadServerLines(const wchar_t* keyName, const CString& value, bool single, CStringArray& lines)
{
    ScopedRegKey key;
    const Answered opened = OpenKeyToRead(HKEY_LOCAL_MACHINE, keyName, key);
    if (opened != Answered::Found)
        return opened;
    RegistryData data;
    switch (ReadRegistryValue(key.Get(), value, kLongestRecordBytes, data))
    {
    case ValueRead::Absent:
        return Answered::None;
    case ValueRead::TooLong:
    case ValueRead::Failed:
        return Answered::Unknown;
    case ValueRead::Read:
        break;
    }
    if (data.type != REG_MULTI_SZ && !(single && data.type == REG_SZ))
        return Answered::Unknown;
    lines = LinesOf(data);
    return Answered::Found;
}

// The other names this machine's server answers to; false when they are there and cannot be read.
bool AddOptionalNames(CStringArray& names)
{
    CStringArray optional;
    if (ReadServerLines(kServerParametersKey, L"OptionalNames", true, optional) == Answered::Unknown)
        return false;
    for (int i = 0; i < optional.GetSize(); ++i)
        names.Add(optional[i]);
    return true;
}

} // namespace

ThisMachine ReadThisMachine()
{
    ThisMachine machine;
    machine.names.Add(L"localhost");
    bool complete = true;
    for (const COMPUTER_NAME_FORMAT format :
         { ComputerNameNetBIOS, ComputerNameDnsHostname, ComputerNameDnsFullyQualified, ComputerNamePhysicalNetBIOS,
           ComputerNamePhysicalDnsHostname, ComputerNamePhysicalDnsFullyQualified })
        complete = AddComputerName(format, machine.names) && complete;
    complete = AddOptionalNames(machine.names) && complete;
    machine.complete = complete;
    return machine;
}

ShareRecord ReadShareRecord(const CString& share)
{
    ShareRecord record;
    record.state = ReadServerLines(kSharesKey, share, false, record.lines);
    return record;
}

