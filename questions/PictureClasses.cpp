/*
 * Keeps one process-wide table from class name to decode check and a flag for whether compiled
 * streams may carry that class. add and addSourceOnly insert or replace entries, readable requires
 * the flag and a passing check, and loadable requires only the check.
 */
#include "PictureClasses.h"

#include <QFileInfo>
#include <QHash>

namespace Questions::PictureClasses {
namespace {

struct Entry
{
    DecodeCheck check;
    bool inStreams = true;
};

QHash<QString, Entry>& table()
{
    // Built on first use and shared by every call.
    static QHash<QString, Entry> classes;
    return classes;
}

const Entry* find(const QString& className)
{
    const auto it = table().constFind(className);
    // The pointer stays valid only until the next insert or clear.
    return it == table().constEnd() ? nullptr : &*it;
}

} // namespace

void add(const QString& className, DecodeCheck check)
{
    table().insert(className, Entry{std::move(check), true});
}

void addSourceOnly(const QString& className, DecodeCheck check)
{
    table().insert(className, Entry{std::move(check), false});
}

void clear()
{
    table().clear();
}

bool readable(const QString& className, const QByteArray& data)
{
    const Entry* entry = find(className);
    // An unregistered class gives false, and the check never runs when inStreams is false.
    return entry && entry->inStreams && entry->check(data);
}

bool loadable(const QString& className, const QByteArray& data)
{
    const Entry* entry = find(className);
    return entry && entry->check(data);
}

QString classForFileName(const QString& fileName)
{
    // The suffix is lowercased, so "PIC.JPEG" gives "TJPEGImage".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"bmp")
        return QStringLiteral("TBitmap");
    if (suffix == u"jpg" || suffix == u"jpeg")
        return QStringLiteral("TJPEGImage");
    if (suffix == u"wmf" || suffix == u"emf")
        return QStringLiteral("TMetafile");
    if (suffix == u"ico")
        return QStringLiteral("TIcon");
    return {};
}

} // namespace Questions::PictureClasses
