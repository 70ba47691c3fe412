/*
 * Lists a folder's topics: sources first, then compressed files with no listed source. Each gets a
 * title from WHOISWHO.INI, and the chosen titles are joined for the session.
 */
#include "Topics.h"

#include <foundation/Identity.h>
#include <foundation/Profile.h>

#include <QDir>
#include <QFileInfo>

namespace Station {
namespace {

QStringList filesMatching(const QDir& dir, const QString& pattern)
{
    // Only readable files are listed, sorted by name with case ignored.
    return dir.entryList({pattern}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QList<Topic> listTopics(const QString& folder)
{
    const QDir dir(folder);
    const Foundation::ProfileData titles =
        Foundation::Profile(
            Foundation::Identity::findFileNoCase(folder, QStringLiteral("WHOISWHO.INI")))
            .read();
    const auto topic = [&](const QString& name) {
        // A file with no entry under [Files] is titled by its name without the last extension, so
        // "Alg.QST" becomes "Alg".
        const QString fallback = QFileInfo(name).completeBaseName();
        return Topic{name, titles.readString(QStringLiteral("Files"), name, fallback)};
    };

    QList<Topic> topics;
    QStringList sourceStems;
    for (const QString& name : filesMatching(dir, QStringLiteral("*.QST"))) {
        topics.append(topic(name));
        // Stems are lowercased, so "alg.qsz" is left out when "ALG.QST" is listed.
        sourceStems.append(QFileInfo(name).completeBaseName().toLower());
    }
    for (const QString& name : filesMatching(dir, QStringLiteral("*.QSZ"))) {
        if (!sourceStems.contains(QFileInfo(name).completeBaseName().toLower()))
            topics.append(topic(name));
    }
    return topics;
}

QString topicsText(const QList<Topic>& topics)
{
    QStringList titles;
    for (const Topic& t : topics)
        titles.append(t.Title);
    // For example, "Algebra;Geometry".
    return titles.join(u';');
}

} // namespace Station
