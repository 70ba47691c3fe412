#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace Questions {

class TQuestionList;

// zlib levels a compressed question file may be written at.
enum class CompressionLevel
{
    None,
    Fastest,
    Default,
    Max
};

int zlibLevel(CompressionLevel level);

// The largest compiled question stream a compressed question file may hold;
// inflating stops with an error past it.
inline constexpr qsizetype MaxInflatedSize = qsizetype(512) * 1024 * 1024;

// What inflating a compressed question file gave: the data inflated before
// any damage, and the damage (empty when the zlib stream ended cleanly).
struct InflatedQuestions
{
    QByteArray data;
    QString error;
};

// Inflates the zlib stream read from DEVICE, asking for 32768 bytes at a time
// and stopping after the first request that yields fewer. Memory running
// out is damage too ("Out of memory"), never an exception.
InflatedQuestions inflateQuestionFile(QIODevice& device);

// Writes STREAM (a compiled question stream) to DEVICE as one zlib stream at
// LEVEL. Throws Foundation::Error when zlib or the write fails.
void deflateQuestionFile(const QByteArray& stream, QIODevice& device, CompressionLevel level);

// How reading one compressed question file went.
struct QuestionFileRead
{
    int added = 0;
    // True when the file was read to its end without damage.
    bool complete = false;
    // Why reading stopped early: the file could not be opened, its zlib data
    // is damaged, or a record is cut short. Empty when complete.
    QString error;
    bool opened = false;
};

// Reads one compressed question file and appends its questions to LIST,
// stopping silently at damage: the questions before the damage stay. Never
// throws.
QuestionFileRead readQuestionFile(const QString& path, TQuestionList& list);
// Reads a compressed question file already in memory (FILE_BYTES) as
// readQuestionFile reads a file holding those bytes.
QuestionFileRead readQuestionBytes(const QByteArray& fileBytes, TQuestionList& list);

} // namespace Questions
