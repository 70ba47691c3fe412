#pragma once

#include "Question.h"

#include <foundation/Random.h>
#include <memory>
#include <vector>

namespace Questions {

// The questions of one or more topics, in order; questions are only ever
// appended.
class TQuestionList
{
public:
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
