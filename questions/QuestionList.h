#pragma once

#include "Question.h"

#include <foundation/Random.h>

#include <functional>
#include <vector>

namespace Questions {

// The questions of one or more topics, in order; questions are only ever
// appended.
class TQuestionList
{
public:
    // Called while a test source is read, for every question whose Errors
    // is not empty.
    std::function<void(const TQuestion&)> OnError;
    // The line the source reader stands on; 1 when a source starts.
    int LineNo = 1;

    // Reads a whole test source and appends every question that IsValid.
    void LoadFromText(TSourceText& source);
    // Appends the questions of a compiled question stream from the stream's
    // position. Returns true when the stream ended at a record boundary,
    // false when it stopped at a record without text or with fewer than two
    // variants. Throws Foundation::Error at a damaged record; the questions
    // read before it stay in the list.
    bool LoadFromStream(Foundation::InStream& stream);
    // Appends the record of every question, in list order.
    void SaveToStream(Foundation::OutStream& stream) const;

    int Count() const { return int(m_questions.size()); }
    // The question at a 0-based index; nullptr outside 0 .. Count() - 1.
    const TQuestion* GetQuestion(int index) const;
    TQuestion* GetQuestion(int index);

    void append(TQuestion question);
    void Shuffle(Foundation::Random& random);

private:
    std::vector<TQuestion> m_questions;
};

} // namespace Questions
