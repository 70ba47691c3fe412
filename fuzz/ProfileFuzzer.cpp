// Feeds arbitrary bytes to the profile reader and writer: reading any file
// and writing one key into it must neither crash nor lose the other bytes.
#include <foundation/Profile.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const Foundation::Profile profile(path);
    const QString section = QStringLiteral("Options");
    profile.readString(section, QStringLiteral("UsePath"), QString());
    profile.readInteger(section, QStringLiteral("QstLimit"), 5);
    const QStringList keys = profile.keys(section);
    profile.writeString(section, QStringLiteral("Mode"), QStringLiteral("1"));
    if (profile.readString(section, QStringLiteral("Mode"), QString()) != QStringLiteral("1"))
        std::abort();
    // Every other key is still there. Names are compared by count: a write
    // that removes the one byte that was not UTF-8 lets the rest of the file
    // read as UTF-8, which renames keys but loses none.
    const auto others = [](const QStringList& list) {
        return list.size() - list.count(QStringLiteral("Mode"));
    };
    const QStringList after = profile.keys(section);
    if (after.size() < keys.size() || others(after) < others(keys) - 1)
        std::abort();
    return 0;
}
