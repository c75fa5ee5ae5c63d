// The class library's operator new: the C runtime's heap, and the end of the
// process when it is exhausted, so that nothing in the program throws.
#include <stdlib.h>

#include <new>

#include "afx/afxstr.h"

void* operator new(size_t size)
{
    void* memory = malloc(size ? size : 1);
    if (!memory)
        AfxThrowMemoryException();
    return memory;
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void operator delete(void* memory) noexcept
{
    free(memory);
}

void operator delete[](void* memory) noexcept
{
    free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    free(memory);
}

void operator delete[](void* memory, size_t) noexcept
{
    free(memory);
}
