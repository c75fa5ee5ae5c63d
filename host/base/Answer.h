// The one shape of what the system answers to a question the guard asks of
// it (a registry value, a settings file, a known folder, a server, a share, a
// folder's id): the thing asked for, certainly nothing, or no certain answer.
#pragma once

#include <utility>

enum class Answered
{
    Found,    // the thing asked for
    None,     // certainly nothing: the system said so in words that mean only that
    Unknown,  // no certain answer: a failure, a refusal, a wait that ran out, an answer
              // the program cannot read. Never taken for None.
};

// An answer that carries the thing found.
template <typename Thing>
class Answer
{
public:
    // An answer not given yet cannot tell.
    Answer() : Answer(Answered::Unknown) {}

    static Answer Of(Thing thing)
    {
        Answer answer(Answered::Found);
        answer.m_thing = std::move(thing);
        return answer;
    }
    static Answer None() { return Answer(Answered::None); }
    static Answer Unknown() { return Answer(Answered::Unknown); }

    Answered Kind() const { return m_kind; }
    bool Found() const { return m_kind == Answered::Found; }
    // What was found; a default value unless Found().
    const Thing& Value() const { return m_thing; }

private:
    explicit Answer(Answered kind) : m_kind(kind), m_thing() {}

    Answered m_kind;
    Thing m_thing;
};

// Where an answer meets the list it feeds: whether it found its thing; one
// that cannot tell leaves the list incomplete, so that it protects everything
// rather than miss a folder.
inline bool Take(Answered answered, bool& complete)
{
    if (answered == Answered::Unknown)
        complete = false;
    return answered == Answered::Found;
}

template <typename Thing>
bool Take(const Answer<Thing>& answer, bool& complete)
{
    return Take(answer.Kind(), complete);
}
