#pragma once

#include <initializer_list>
#include <ostream>

#include <QByteArray>
#include <QFile>
#include <QString>

// GoogleTest prints texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Small helpers shared by the test binaries.
namespace TestUtil {

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

inline QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace TestUtil
