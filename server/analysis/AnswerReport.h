#pragma once

#include <foundation/Result.h>

#include <QList>
#include <QString>
#include <QStringView>

namespace Server {

// One checked answer as its report reads: the question, its variants in the
// order the pupil saw them, and the points the answer got.
struct AnswerReport
{
    struct Variant
    {
        QString text;
        bool right = false;
        bool chosen = false;

        bool operator==(const Variant&) const = default;
    };

    int questionNo = 0;
    QString question;
    QList<Variant> variants;
    // Between 0 and 1, as the station printed it (two significant digits).
    double points = 0;
};

// Reads the report a station sends with each checked answer:
//
//   "\r\n\r\nВопрос № N\r\n" question "\r\n\r\nВарианты ответов:\r\n"
//   one "[R] [C] text\r\n" a variant, R "+" right or "-" wrong, C "V" a
//     right one chosen, "X" a wrong one chosen, " " not chosen
//   "\r\nПолучено баллов: " points
//
// The labels are fixed Russian, never translated. Stations join the lines
// of a question or variant text with blanks, so no text holds a line break
// and every line is one field. The points are printed with the station's
// decimal separator, which the server does not know: a full stop or a comma
// is read. Anything else fails with a message saying where the text left the
// format; nothing is guessed.
Foundation::Result<AnswerReport> readAnswerReport(QStringView details);

} // namespace Server
