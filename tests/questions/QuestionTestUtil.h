#pragma once

#include <foundation/Codec.h>
#include <questions/PictureClasses.h>
#include <questions/QuestionFile.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>

// Helpers of the question bank tests.
namespace QuestionTestUtil {

// Code page 1251 bytes of a UTF-8 literal, as a Windows teacher's file.
inline QByteArray cp1251(const char* utf8)
{
    return Foundation::Codec::toCp1251(QString::fromUtf8(utf8));
}

// A stand-in for the pictures library: "TBitmap" data is anything that
// starts with "BM", and "TIcon" may come from sources only.
inline void registerFakePictureClasses()
{
    using namespace Questions::PictureClasses;
    clear();
    add(QStringLiteral("TBitmap"), [](const QByteArray& d) { return d.startsWith("BM"); });
    addSourceOnly(QStringLiteral("TIcon"), [](const QByteArray& d) { return d.startsWith("IC"); });
}

inline QByteArray deflated(const QByteArray& stream,
                           Questions::CompressionLevel level = Questions::CompressionLevel::Max)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Questions::deflateQuestionFile(stream, buffer, level);
    return out;
}

inline QByteArray inflated(const QByteArray& file)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return Questions::inflateQuestionFile(buffer).data;
}

} // namespace QuestionTestUtil
