// Registry keys, values and subkeys read as answers, and whether a key kept its shape.
#include "host/registry/RegistryAnswers.h"

namespace
{

// What a value's read says: only "no such value" is certainly nothing.
Answered AnswerOfRead(ValueRead read)
{
    switch (read)
    {
    case ValueRead::Absent:
        return Answered::None;
    // The value exists in both cases, or may exist, so a caller must not treat them as an absent
    // setting.
    case ValueRead::TooLong:
    case ValueRead::Failed:
        return Answered::Unknown;
    case ValueRead::Read:
        break;
    }
    return Answered::Found;
}

} // namespace

Answer<CString> ReadStringValue(HKEY key, const wchar_t* name)
{
    RegistryData data;
    const Answered read = AnswerOfRead(ReadRegistryValue(key, name, kPathValueBytes, data));
    if (read != Answered::Found)
        return read == Answered::None ? Answer<CString>::None() : Answer<CString>::Unknown();
    // REG_EXPAND_SZ text is returned with its %variables% unexpanded, and the answer doesn't carry
    // the type.
    if (data.type != REG_SZ && data.type != REG_EXPAND_SZ)
        return Answer<CString>::Unknown();
    // A string value with no data is still found, with empty text; None is kept for a missing
    // value.
    return Answer<CString>::Of(TextFromRegistryData(data.bytes.Data(), data.size));
}

Answer<DWORD> ReadNumberValue(HKEY key, const wchar_t* name)
{
    RegistryData data;
    // With a limit of four bytes, an eight-byte value comes back TooLong and so Unknown, before
    // its type is looked at.
    const Answered read = AnswerOfRead(ReadRegistryValue(key, name, sizeof(DWORD), data));
    if (read != Answered::Found)
        return read == Answered::None ? Answer<DWORD>::None() : Answer<DWORD>::Unknown();
    // The registry doesn't enforce a size for REG_DWORD, and the copy below takes exactly four
    // bytes.
    if (data.type != REG_DWORD || data.size != sizeof(DWORD))
        return Answer<DWORD>::Unknown();
    DWORD number = 0;
    memcpy(&number, data.bytes.Data(), sizeof number);
    return Answer<DWORD>::Of(number);
}

Answered OpenKeyToRead(HKEY root, const CString& subkey, ScopedRegKey& key, REGSAM view)
{
    const LONG status = RegOpenKeyExW(root, subkey, 0, KEY_READ | view, key.Receive());
    if (status == ERROR_SUCCESS)
        return Answered::Found;
    // A refusal such as access denied becomes Unknown, since the key may well be there.
    return status == ERROR_FILE_NOT_FOUND ? Answered::None : Answered::Unknown;
}

Answer<CString> ReadSubkeyName(HKEY key, DWORD index)
{
    // Key names have at most 255 characters.
    wchar_t buffer[256];
    // Going in, the length counts the terminator (255 + 1); on success it comes back without it.
    DWORD length = 256;
    const LONG status = RegEnumKeyExW(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_SUCCESS)
        return Answer<CString>::Of(CString(buffer, static_cast<int>(length)));
    return status == ERROR_NO_MORE_ITEMS ? Answer<CString>::None() : Answer<CString>::Unknown();
}

KeyShape ReadKeyShape(HKEY key)
{
    KeyShape shape;
    // A failed query leaves read false, which IsSameShape never accepts, even against another
    // failed one.
    shape.read = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &shape.subkeys, nullptr, nullptr, &shape.values,
                                  nullptr, nullptr, nullptr, &shape.written) == ERROR_SUCCESS;
    return shape;
}

bool IsSameShape(const KeyShape& before, const KeyShape& after)
{
    // The counts catch a change within one clock tick (5 values, then 4, same time); the time
    // catches one that leaves the counts equal.
    return before.read && after.read && before.subkeys == after.subkeys && before.values == after.values &&
           CompareFileTime(&before.written, &after.written) == 0;
}

Answered KeptShape(HKEY key, const KeyShape& before)
{
    return IsSameShape(before, ReadKeyShape(key)) ? Answered::Found : Answered::Unknown;
}
