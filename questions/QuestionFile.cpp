/*
 * Reads and writes compressed question files: a compiled question stream wrapped in one zlib
 * stream. A file or an in-memory buffer goes through inflateQuestionFile, which inflates
 * 32768-byte pieces until the stream ends or until input failure, damage or MaxInflatedSize stops
 * it, and keeps the bytes inflated so far. readInflated then appends the records to a
 * TQuestionList and reports the first reason reading stopped in the result instead of throwing.
 * Writing deflates an already compiled stream onto a device and throws Foundation::Error on
 * failure.
 */
#include "QuestionFile.h"

#include "QuestionList.h"

#include <foundation/ByteStream.h>
#include <foundation/Error.h>

#include <QBuffer>
#include <QFile>

#include <zlib.h>

namespace Questions {
namespace {

// Output inflated per pass; a pass that fills less than this ends inflating.
constexpr qsizetype Piece = 32768;
// The input buffer size when inflating and the output buffer size when deflating.
constexpr qint64 InputChunk = 65536;
const QString OutOfMemory = QStringLiteral("Out of memory");

QString zlibError(const z_stream& z, int code)
{
    return QStringLiteral("zlib error %1: %2")
        .arg(code)
        .arg(QString::fromLatin1(z.msg ? z.msg : zError(code)));
}

// Appends the questions of an inflated file to LIST, for a file and for
// bytes alike: the damage inflating met stays the reason reading stopped.
QuestionFileRead readInflated(InflatedQuestions inflated, TQuestionList& list)
{
    QuestionFileRead result;
    result.opened = true;
    const int before = list.Count();
    // The inflating error is set first, so it wins over a record error that the cut-short data
    // after it would cause.
    result.error = inflated.error;
    try {
        Foundation::InStream stream(std::move(inflated.data));
        const bool clean = list.LoadFromStream(stream);
        // False means a record without text or with fewer than two variants; the offset reported
        // is the stream position just after that record.
        if (!clean && result.error.isEmpty())
            result.error = QStringLiteral("A question without text or variants at offset %1")
                               .arg(stream.position());
    } catch (const Foundation::Error& e) {
        if (result.error.isEmpty())
            result.error = e.message();
    } catch (const std::bad_alloc&) {
        if (result.error.isEmpty())
            result.error = OutOfMemory;
    }
    // Questions read before an exception stay in the list, so they count as added too.
    result.added = list.Count() - before;
    result.complete = result.error.isEmpty();
    return result;
}

// Inflates into RESULT until the stream ends, the data stops or damage.
void inflateInto(InflatedQuestions& result, z_stream& z, QIODevice& device)
{
    // No larger than what is left of a file or buffer: small files are common.
    const qint64 left = device.isSequential() ? InputChunk : device.size() - device.pos();
    // At least one byte, so an empty buffer still gets one read; that read returns 0 and reports
    // the data cut short. A 100-byte file gets a 100-byte input buffer.
    const qint64 inputSize = qBound<qint64>(1, left, InputChunk);
    QByteArray input(inputSize, Qt::Uninitialized);
    // Each piece is inflated here and appended, so the result holds only
    // what was inflated.
    char piece[Piece];
    bool ended = false;
    bool inputDone = false;
    for (;;) {
        if (ended)
            break;
        // Checked before each piece, so the data may pass MaxInflatedSize by up to one piece
        // before inflating stops.
        if (result.data.size() >= MaxInflatedSize) {
            result.error =
                QStringLiteral("The questions inflate past %1 bytes").arg(MaxInflatedSize);
            break;
        }
        z.next_out = reinterpret_cast<Bytef*>(piece);
        z.avail_out = uInt(Piece);
        while (z.avail_out > 0 && !ended && result.error.isEmpty()) {
            if (z.avail_in == 0) {
                // Once input has ended, or a read has failed, the device is not read again.
                const qint64 got = inputDone ? 0 : device.read(input.data(), inputSize);
                if (got <= 0) {
                    inputDone = true;
                    result.error =
                        got < 0 ? QStringLiteral("Reading failed: %1").arg(device.errorString())
                                : QStringLiteral("The zlib data is cut short");
                    break;
                }
                z.next_in = reinterpret_cast<Bytef*>(input.data());
                z.avail_in = uInt(got);
            }
            const int code = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress with the current buffers, not damage: the loop
            // reads more input or ends the piece.
            if (code == Z_STREAM_END)
                ended = true;
            else if (code != Z_OK && code != Z_BUF_ERROR)
                result.error = zlibError(z, code);
        }
        const qsizetype got = Piece - qsizetype(z.avail_out);
        result.data.append(piece, got);
        // The inner loop leaves a piece short only when the stream ended or an error was set; a
        // full piece may have more output waiting, so another pass starts.
        if (got < Piece || !result.error.isEmpty())
            break;
    }
}

} // namespace

int zlibLevel(CompressionLevel level)
{
    switch (level) {
    case CompressionLevel::None:
        return Z_NO_COMPRESSION;
    case CompressionLevel::Fastest:
        return Z_BEST_SPEED;
    case CompressionLevel::Default:
        return Z_DEFAULT_COMPRESSION;
    case CompressionLevel::Max:
        break;
    }
    return Z_BEST_COMPRESSION;
}

InflatedQuestions inflateQuestionFile(QIODevice& device)
{
    InflatedQuestions result;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        result.error = QStringLiteral("zlib cannot start inflating");
        return result;
    }
    try {
        inflateInto(result, z, device);
    } catch (const std::bad_alloc&) {
        // Memory ran out: that ends the data like damage, and the bytes
        // inflated so far stay.
        result.error = OutOfMemory;
    }
    // Runs on every path after a successful inflateInit, out of memory included, releasing zlib's
    // state.
    inflateEnd(&z);
    return result;
}

void deflateQuestionFile(const QByteArray& stream, QIODevice& device, CompressionLevel level)
{
    z_stream z{};
    if (deflateInit(&z, zlibLevel(level)) != Z_OK)
        throw Foundation::Error(QStringLiteral("zlib cannot start compressing"));
    QByteArray output(InputChunk, Qt::Uninitialized);
    qsizetype offset = 0;
    int code = Z_OK;
    try {
        do {
            // zlib counts input in uInt, so the input goes in slices of at most 1 GiB, with
            // Z_FINISH on the last. An empty stream gives one empty slice with Z_FINISH, which
            // still yields a complete zlib stream.
            const qsizetype chunk = qMin<qsizetype>(stream.size() - offset, 1 << 30);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData() + offset));
            z.avail_in = uInt(chunk);
            offset += chunk;
            const int flush = offset == stream.size() ? Z_FINISH : Z_NO_FLUSH;
            // Deflating repeats while zlib fills the whole output buffer; spare room means it has
            // taken this slice's input.
            do {
                z.next_out = reinterpret_cast<Bytef*>(output.data());
                z.avail_out = uInt(output.size());
                code = deflate(&z, flush);
                if (code == Z_STREAM_ERROR)
                    throw Foundation::Error(zlibError(z, code));
                const qint64 have = output.size() - qint64(z.avail_out);
                if (have > 0 && device.write(output.constData(), have) != have)
                    throw Foundation::Error(
                        QStringLiteral("Writing failed: %1").arg(device.errorString()));
            } while (z.avail_out == 0);
        } while (code != Z_STREAM_END);
    } catch (...) {
        // zlib's state is freed before a zlib or write failure is passed on.
        deflateEnd(&z);
        throw;
    }
    deflateEnd(&z);
}

QuestionFileRead readQuestionFile(const QString& path, TQuestionList& list)
{
    QFile file(path);
    // On failure opened stays false and nothing is added to the list.
    if (!file.open(QIODevice::ReadOnly)) {
        QuestionFileRead result;
        result.error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return result;
    }
    InflatedQuestions inflated = inflateQuestionFile(file);
    file.close();
    return readInflated(std::move(inflated), list);
}

QuestionFileRead readQuestionBytes(const QByteArray& fileBytes, TQuestionList& list)
{
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    // The buffer takes the same path as a file, so the same bytes give the same result either way.
    return readInflated(inflateQuestionFile(buffer), list);
}

} // namespace Questions
