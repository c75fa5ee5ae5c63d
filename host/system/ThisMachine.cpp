// The shares this machine's server records, read from the registry.
#include "host/system/ThisMachine.h"

#include "host/registry/RegistryAnswers.h"
#include "host/registry/RegistryText.h"
#include "host/base/ScopedHandles.h"

const wchar_t kServerSharesKey[] = L"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares";

namespace
{

const wchar_t* const kSharesKey = kServerSharesKey;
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

// A list of lines that this machine's server keeps in a value under
// HKLM: None when the key or the value is not there, Unknown when it is
// there and is not read, or is not such a list.
Answered ReadServerLines(const wchar_t* keyName, const CString& value, CStringArray& lines)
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
    if (data.type != REG_MULTI_SZ)
        return Answered::Unknown;
    lines = LinesOf(data);
    return Answered::Found;
}

} // namespace

ShareRecord ReadShareRecord(const CString& share)
{
    ShareRecord record;
    record.state = ReadServerLines(kSharesKey, share, record.lines);
    return record;
}

