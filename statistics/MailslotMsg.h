#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace Statistics {

// The bytes of one mailslot message and the local date-time it was made at.
// It can pack four texts into its bytes and unpack four texts from them:
// each text in code page 866, ended by a zero byte.
class TMailslotMsg
{
public:
    // SIZE zero bytes, received now.
    explicit TMailslotMsg(qsizetype size = 0);

    QByteArray Data;
    // Days since 30 December 1899, local time.
    double Received;

    qsizetype Size() const { return Data.size(); }

    // Replaces the bytes with the four texts. A text ends at its first zero
    // character, as a zero byte would end it for the reader; a character
    // that code page 866 lacks becomes "?".
    void SetStrings(const QString& a, const QString& b, const QString& c, const QString& d);
    // The four texts in order. A text runs to the next zero byte or to the
    // end of the bytes; texts beyond the end are empty and bytes after the
    // fourth text are ignored, so damaged bytes still give four texts.
    std::array<QString, 4> GetStrings() const;
};

} // namespace Statistics
