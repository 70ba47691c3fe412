#include "NamesList.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace Station {
namespace {

QString familiesSection()
{
    return QString::fromUtf16(
        Foundation::configKeyInfo(Foundation::ConfigKey::FamiliesCount).section);
}

QString countKey()
{
    return QString::fromUtf16(Foundation::configKeyInfo(Foundation::ConfigKey::FamiliesCount).name);
}

// Sorting without regard to case, in the alphabetical order of the
// system's language; the C locale, which has none, takes the product's
// Russian, so that Ё follows Е.
QCollator collator()
{
    const QLocale system;
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::Russian) : system);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

NamesList NamesList::read(const Foundation::Configuration& configuration)
{
    const Foundation::ProfileData data = configuration.profile().read();
    // The count is a number anyone may have written: only keys the section
    // really has are looked up.
    const qsizetype count = std::min<qsizetype>(data.readInteger(familiesSection(), countKey(), 0),
                                                data.keys(familiesSection()).size());
    NamesList list;
    QSet<QString> seen;
    for (qsizetype i = 1; i <= count; ++i) {
        const QString name = data.readString(familiesSection(), QString::number(i), {});
        if (!name.isEmpty() && !seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            list.m_names.append(name);
        }
    }
    std::stable_sort(list.m_names.begin(), list.m_names.end(), collator());
    return list;
}

bool NamesList::contains(const QString& name) const
{
    return m_names.contains(name, Qt::CaseInsensitive);
}

qsizetype NamesList::add(const QString& name)
{
    if (contains(name))
        return -1;
    const auto at = std::upper_bound(m_names.begin(), m_names.end(), name, collator());
    const qsizetype place = at - m_names.begin();
    m_names.insert(place, name);
    return place;
}

void NamesList::write(const Foundation::Configuration& configuration) const
{
    Foundation::ProfileData data = configuration.profile().read();
    data.eraseSection(familiesSection());
    data.writeString(familiesSection(), countKey(), QString::number(m_names.size()));
    for (qsizetype i = 0; i < m_names.size(); ++i)
        data.writeString(familiesSection(), QString::number(i + 1), m_names[i]);
    configuration.profile().write(data);
}

} // namespace Station
