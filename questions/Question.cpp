#include "Question.h"

#include "QuestionList.h"
#include "Shuffle.h"

namespace Questions {

void TQuestion::ShuffleAnswers(Foundation::Random& random)
{
    cyclicShuffle(Answers, random);
}

const TQuestion* TQuestionList::GetQuestion(int index) const
{
    return index >= 0 && index < Count() ? &m_questions[size_t(index)] : nullptr;
}

TQuestion* TQuestionList::GetQuestion(int index)
{
    return index >= 0 && index < Count() ? &m_questions[size_t(index)] : nullptr;
}

void TQuestionList::append(TQuestion question)
{
    m_questions.push_back(std::move(question));
}

void TQuestionList::Shuffle(Foundation::Random& random)
{
    cyclicShuffle(m_questions, random);
}

} // namespace Questions
