/*
 * Keeps an ordered list of questions, filled from a test source or from a compiled question stream
 * and written back as a stream. Reading a source keeps only the valid questions and passes each
 * one with messages to OnError; reading a stream stops at the first invalid record.
 */
#include "QuestionList.h"

#include "Shuffle.h"
#include "SourceText.h"

#include <foundation/ByteStream.h>

namespace Questions {

void TQuestionList::LoadFromText(TSourceText& source)
{
    // Each source counts lines from 1; the question reader advances LineNo at every CR.
    LineNo = 1;
    while (!source.atEnd()) {
        TQuestion question;
        question.LoadFromText(source, LineNo);
        // OnError also sees questions that are then dropped as invalid.
        if (!question.Errors.isEmpty() && OnError)
            OnError(question);
        if (question.IsValid())
            append(std::move(question));
    }
}

bool TQuestionList::LoadFromStream(Foundation::InStream& stream)
{
    while (!stream.atEnd()) {
        TQuestion question;
        question.LoadFromStream(stream);
        // The invalid record is dropped and the stream stands just after it.
        if (!question.IsValid())
            return false;
        append(std::move(question));
    }
    return true;
}

void TQuestionList::SaveToStream(Foundation::OutStream& stream) const
{
    for (const TQuestion& question : m_questions)
        question.SaveToStream(stream);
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
    // With two or more questions, none keeps its place.
    cyclicShuffle(m_questions, random);
}

} // namespace Questions
