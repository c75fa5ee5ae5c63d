// The road one placing takes through shares, drive letters and links, and the
// judgement that ends it: a text seen on it already, or one step too many.
#pragma once

#include "afx/afxstr.h"
#include "host/base/Answer.h"

// The texts a placing was sent on to, one after another. A drive letter
// mapped to its own administrative share, a share whose folder lies on a
// letter that maps back to it, or a link that leads through a letter to
// itself sends a placing round for ever; such a place is unknown here.
class PlacingRoad
{
public:
    // More than any honest road takes: a text, its device form, a mapped
    // letter, a share, a link and its target, a few times over.
    static const int kMostSteps = 32;

    // Whether the placing may go on to text: Found, and text is the road's
    // next step; Unknown where it is on the road already or the road is full.
    Answered Enter(const CString& text);
    void Leave();
    int Length() const { return m_length; }

private:
    CString m_keys[kMostSteps];
    int m_length = 0;
};

// Whether a road whose steps are keys (PathKey, outermost first) may go on to
// the text with key: Unknown for a key already on it (a cycle) or for a road
// that has taken its most steps.
Answered JudgeNextStep(const CString* keys, int length, const CString& key);

// One step of a road, left again when it ends.
class RoadStep
{
public:
    RoadStep(PlacingRoad& road, const CString& text) : m_road(road), m_answer(road.Enter(text)) {}
    ~RoadStep()
    {
        if (m_answer == Answered::Found)
            m_road.Leave();
    }
    RoadStep(const RoadStep&) = delete;
    RoadStep& operator=(const RoadStep&) = delete;

    Answered Answer() const { return m_answer; }

private:
    PlacingRoad& m_road;
    const Answered m_answer;
};
