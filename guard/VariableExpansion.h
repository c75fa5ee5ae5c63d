// Expanding %NAME% in a user's settings with a given set of variables, not the
// running process's: another user's folders are named by that user's variables.
#pragma once

#include "afx/afxstr.h"
#include "host/base/PathLimits.h"

// Variables by name, ignoring case; the first definition of a name wins, so
// the most specific source is added first.
class VariableTable
{
public:
    void Add(const CString& name, const CString& value);
    // Every variable of other whose name is not defined here yet, but those
    // named in except (a null-terminated list).
    void AddAll(const VariableTable& other, const wchar_t* const* except = nullptr);
    // The value of the name of length characters; null when it is not defined.
    const CString* Find(const wchar_t* name, int length) const;

private:
    CStringArray m_names;
    CStringArray m_values;
};

// text with each %NAME% replaced by its value, values that hold variables
// expanded in turn (a few levels deep, so a loop ends). A '%' without a
// closing one stays as it is, as Windows leaves it. False, with nothing
// expanded, when a name is not in the table, the nesting is too deep, or the
// result is longer than any path: then text may name anything.
bool ExpandVariables(const CString& text, const VariableTable& variables, CString& expanded);
