// Variables expanded in a setting with a given user's table, as Windows expands them.
#include "guard/VariableExpansion.h"

#include "host/base/NameCompare.h"

void VariableTable::Add(const CString& name, const CString& value)
{
    if (name.IsEmpty() || Find(name.GetString(), name.GetLength()))
        return;
    m_names.Add(name);
    m_values.Add(value);
}

void VariableTable::AddAll(const VariableTable& other, const wchar_t* const* except)
{
    for (int i = 0; i < other.m_names.GetSize(); ++i)
    {
        const CString& name = other.m_names[i];
        bool skipped = false;
        for (const wchar_t* const* skip = except; skip && *skip && !skipped; ++skip)
            skipped = EqualIgnoringCase(name, name.GetLength(), *skip, -1);
        if (!skipped)
            Add(name, other.m_values[i]);
    }
}

const CString* VariableTable::Find(const wchar_t* name, int length) const
{
    for (int i = 0; i < m_names.GetSize(); ++i)
    {
        if (EqualIgnoringCase(m_names[i], m_names[i].GetLength(), name, length))
            return &m_values[i];
    }
    return nullptr;
}

namespace
{

const int kDeepestNesting = 8;
// Variables expanded for one text, at every depth: values that each name many
// others would multiply the work at every level without making the text longer.
const int kMostExpansions = 1024;

bool Expand(const CString& text, const VariableTable& variables, int depth, int& expansions, CString& out)
{
    if (depth > kDeepestNesting)
        return false;
    int start = 0;
    for (;;)
    {
        const int open = text.Find(L"%", start);
        const int close = open < 0 ? -1 : text.Find(L"%", open + 1);
        if (close < 0)
        {
            // No variable left; a lone '%' is plain text.
            out += text.Mid(start);
            break;
        }
        out += CString(text.GetString() + start, open - start);
        const CString* value = variables.Find(text.GetString() + open + 1, close - open - 1);
        if (!value || ++expansions > kMostExpansions || !Expand(*value, variables, depth + 1, expansions, out))
            return false;
        start = close + 1;
        if (out.GetLength() > kLongestPath)
            return false;
    }
    return out.GetLength() <= kLongestPath;
}

} // namespace

bool ExpandVariables(const CString& text, const VariableTable& variables, CString& expanded)
{
    CString out;
    int expansions = 0;
    if (!Expand(text, variables, 0, expansions, out))
        return false;
    expanded = out;
    return true;
}
