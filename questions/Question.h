#pragma once

#include "Picture.h"

#include <cstdint>
#include <foundation/Random.h>
#include <optional>

#include <QList>
#include <QString>

namespace Questions {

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

    // A non-empty text and at least two variants.
    bool IsValid() const { return !Text.isEmpty() && Answers.size() >= 2; }
    void ShuffleAnswers(Foundation::Random& random);
};

} // namespace Questions
