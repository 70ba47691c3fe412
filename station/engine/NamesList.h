#pragma once

#include <foundation/Configuration.h>

#include <QString>
#include <QStringList>

namespace Station {

// The pupils' names the login window offers: section [Families] of the
// configuration file, "Count" and the names under the keys "1" to Count.
// Kept sorted without regard to case, each name once whatever its case.
class NamesList
{
public:
    // Reads the names as the file holds them now; a Count beyond the keys
    // the section has reads no further than those keys, and empty names are
    // left out.
    static NamesList read(const Foundation::Configuration& configuration);

    const QStringList& names() const { return m_names; }
    // Whether NAME is listed, without regard to case.
    bool contains(const QString& name) const;
    // Puts NAME at its sorted place unless it is listed already; returns
    // its place, or -1 when nothing was added.
    qsizetype add(const QString& name);
    // Rewrites [Families]: the section erased, then Count and each name
    // under its 1-based place, in one write of the file. Throws
    // Foundation::Error when the file cannot be written.
    void write(const Foundation::Configuration& configuration) const;

private:
    QStringList m_names;
};

} // namespace Station
