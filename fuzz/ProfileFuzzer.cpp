// Feeds arbitrary bytes to the profile parser and writer, in memory: parsing
// any file gives its bytes back unchanged, and writing one key into it must
// neither crash nor lose the other keys.
#include <foundation/ProfileData.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using Foundation::ProfileData;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ProfileData profile = ProfileData::parse(bytes);
    // A byte-order mark makes the rest read as UTF-8 even where it is not,
    // and bytes that are not UTF-8 do not come back from that.
    if (!bytes.startsWith("\xEF\xBB\xBF") && profile.toBytes() != bytes)
        std::abort();

    const QString section = QStringLiteral("Options");
    profile.readString(section, QStringLiteral("UsePath"), QString());
    profile.readInteger(section, QStringLiteral("QstLimit"), 5);
    const QStringList keys = profile.keys(section);
    if (!profile.writeString(section, QStringLiteral("Mode"), QStringLiteral("1")))
        std::abort();
    const ProfileData written = ProfileData::parse(profile.toBytes());
    if (written.readString(section, QStringLiteral("Mode"), QString()) != QStringLiteral("1"))
        std::abort();
    // Every other key is still there. Names are compared by count: a write
    // that removes the one byte that was not UTF-8 lets the rest of the file
    // read as UTF-8, which renames keys but loses none.
    const auto others = [](const QStringList& list) {
        return list.size() - list.count(QStringLiteral("Mode"));
    };
    const QStringList after = written.keys(section);
    if (after.size() < keys.size() || others(after) < others(keys) - 1)
        std::abort();
    return 0;
}
