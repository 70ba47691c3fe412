#pragma once

#include <QByteArray>

namespace Questions {

// A test source ready for the question reader: its bytes in code page 1251,
// read one at a time, with the current character C and the one before it P.
// Reading past the end yields NUL; reading a CR counts one line.
class TSourceText
{
public:
    // Takes the file's bytes as a teacher wrote them. A UTF-8 source is
    // converted to code page 1251. A source without any CR has each LF read
    // as CR LF, one without any LF has each CR read as CR LF, so that sources
    // from editors that end lines differently read like their CR LF twins.
    explicit TSourceText(const QByteArray& fileBytes);

    // The bytes the reader works on.
    const QByteArray& bytes() const { return m_bytes; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // Starts a question: C and P are both NUL.
    void startQuestion() { m_current = m_previous = 0; }
    // Reads the next character into C (the old C becomes P); a CR adds one
    // to LINE_NO.
    // Inline: the reader calls it for every byte of the source.
    void next(int& lineNo)
    {
        m_previous = m_current;
        m_current = m_pos < m_bytes.size() ? m_bytes.at(m_pos++) : char(0);
        if (m_current == '\r')
            ++lineNo;
    }
    // Steps the position back one byte, so the character just read is read
    // again by the next question.
    void stepBack()
    {
        if (m_pos > 0)
            --m_pos;
    }

    char current() const { return m_current; }
    char previous() const { return m_previous; }
    // C stands at a line start when P is NUL, LF or CR.
    bool atLineStart() const { return m_previous == 0 || m_previous == '\n' || m_previous == '\r'; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    char m_current = 0;
    char m_previous = 0;
};

} // namespace Questions
