#pragma once

#include "Picture.h"

#include <foundation/Random.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Foundation {
class InStream;
class OutStream;
} // namespace Foundation

namespace Questions {

class TSourceText;

// One answer variant: its text and its flag, -1 for right and 0 for wrong;
// any non-zero flag counts as right.
struct TAnswer
{
    QString Text;
    std::int32_t Flag = 0;

    bool isRight() const { return Flag != 0; }
};

// One question of a topic: text, answer variants in source order, an
// optional picture, and the errors found while reading it from a source
// (each preceded by CR LF).
class TQuestion
{
public:
    QString Errors;
    QString Text;
    QList<TAnswer> Answers;
    std::optional<TPicture> Picture;

    // Reads one question of a test source from the source's position, with
    // its messages in Errors; LINE_NO counts the carriage returns read. Leaves
    // the source on the "?" of the next head, or at its end.
    void LoadFromText(TSourceText& source, int& lineNo);
    // Reads one record of a compiled question stream. A picture of an
    // unknown class or with data that does not decode is dropped and
    // reading goes on at its end offset. Throws Foundation::Error when the
    // record is cut short or its end offset lies outside the data.
    void LoadFromStream(Foundation::InStream& stream);
    // Appends this question's record; the stream holds the records written
    // before it from its offset 0, as the picture's end offset counts from
    // there. Throws Foundation::Error when the offset would not fit.
    void SaveToStream(Foundation::OutStream& stream) const;

    // A non-empty text and at least two variants.
    bool IsValid() const { return !Text.isEmpty() && Answers.size() >= 2; }
    void ShuffleAnswers(Foundation::Random& random);
};

} // namespace Questions
