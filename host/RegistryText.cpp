/*
 * Fetches a registry value in two calls, size first and then data, and interprets raw value bytes
 * as text or as an x86 answer. Both interpreters stop at the first null or the byte count, so
 * neither needs a terminator.
 */
#include "host/RegistryText.h"

CString TextFromRegistryData(const BYTE* data, DWORD bytes)
{
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data);
    // An odd last byte is dropped: 7 bytes give 3 units.
    const int units = static_cast<int>(bytes / sizeof(wchar_t));
    int length = 0;
    while (length < units && text[length] != L'\0')
        ++length;
    return CString(text, length);
}

std::optional<bool> IsX86ArchitectureText(const char* data, DWORD bytes)
{
    DWORD length = 0;
    while (length < bytes && data[length] != '\0')
        ++length;
    // Empty data gives no answer, which is distinct from false.
    if (length == 0)
        return std::nullopt;
    // Keeps the three reads below in range; "x86_64" ends here as false.
    if (length != 3)
        return false;
    return (data[0] == 'x' || data[0] == 'X') && data[1] == '8' && data[2] == '6';
}

ValueRead ReadRegistryValue(HKEY key, const wchar_t* name, DWORD maxBytes, RegistryData& data)
{
    // A value that keeps growing between the two calls is given up on, not chased.
    const int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        DWORD size = 0;
        LONG status = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size);
        if (status == ERROR_FILE_NOT_FOUND)
            return ValueRead::Absent;
        if (status != ERROR_SUCCESS)
            return ValueRead::Failed;
        if (size > maxBytes)
            return ValueRead::TooLong;
        // One spare byte pair, so that the data always ends in a null code unit.
        if (!data.bytes.Reserve(size + 2))
            return ValueRead::Failed;
        BYTE* bytes = data.bytes.Data();
        DWORD read = size;
        DWORD type = 0;
        status = RegQueryValueExW(key, name, nullptr, &type, bytes, &read);
        // The value outgrew the size just asked for, so the next pass asks again.
        if (status == ERROR_MORE_DATA)
            continue;
        if (status == ERROR_FILE_NOT_FOUND)
            return ValueRead::Absent;
        if (status != ERROR_SUCCESS || read > size)
            return ValueRead::Failed;
        // read is at most size here, so both nulls fit in the spare pair; data.size leaves them
        // out.
        bytes[read] = 0;
        bytes[read + 1] = 0;
        data.size = read;
        data.type = type;
        return ValueRead::Read;
    }
    return ValueRead::Failed;
}
