#include "Language.h"

#include "PropertyVocabulary.h"

#include <foundation/Profile.h>

#include <QWidget>

namespace Widgets {
namespace {

constexpr qsizetype MaxKeyListBytes = 16384;

} // namespace

TLanguage::TLanguage(QWidget* owner)
    : QObject(owner), Foundation::TLanguage(Foundation::TLanguage::forThisProgram()), m_owner(owner)
{
    setObjectName(QStringLiteral("Lang"));
}

bool TLanguage::translateOwner()
{
    if (!FindLanguageFile())
        return false;
    Translate();
    return true;
}

void TLanguage::Translate()
{
    Q_EMIT OnBeforeTranslation(this);
    if (m_owner && !LanguageFile().isEmpty()) {
        // One reading of the file and one index of the components serve the
        // whole section, so a section of any size takes time in proportion
        // to its size.
        const Foundation::ProfileData file = Foundation::Profile(LanguageFile()).read();
        const QString section = m_owner->objectName();
        const Components owned = components();
        // The key names of a section are read up to 16384 bytes in all, each
        // with its terminating zero, as the profile functions give them.
        qsizetype listed = 0;
        for (const auto& [key, value] : file.entries(section)) {
            listed += key.size() + 1;
            if (listed > MaxKeyListBytes)
                break;
            apply(owned, key, value);
        }
    }
    Q_EMIT OnAfterTranslation(this);
}

void TLanguage::ApplyValue(const QString& path, const QString& value)
{
    if (m_owner)
        apply(components(), path, value);
}

void TLanguage::declareForm()
{
    m_declared.clear();
    if (!m_owner)
        return;
    for (QObject* child : m_owner->findChildren<QObject*>()) {
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && child != this)
            m_declared.append({name.toCaseFolded(), child});
    }
}

TLanguage::Components TLanguage::components() const
{
    Components owned;
    // The declaration lists in creation order; inserting backwards keeps
    // the first object of each name, as a search from the start would find
    // it.
    for (auto it = m_declared.crbegin(); it != m_declared.crend(); ++it) {
        if (it->second)
            owned.insert(it->first, it->second.data());
    }
    return owned;
}

void TLanguage::apply(const Components& owned, QString path, const QString& value)
{
    path = path.trimmed();
    if (path.isEmpty() || value.isEmpty())
        return;
    PropertyOwner current{m_owner.data(), false};
    std::optional<QString> property;
    while (current.object && !path.isEmpty()) {
        QString name;
        const qsizetype at = path.indexOf(Separator());
        if (at >= 0 && !Separator().isEmpty()) {
            name = path.left(at).trimmed();
            path = path.mid(at + Separator().size()).trimmed();
        } else {
            name = path.trimmed();
            path.clear();
        }
        // Only the window owns components; its controls own none.
        if (current.isComponent() && current.object == m_owner) {
            if (QObject* component = owned.value(name.toCaseFolded())) {
                current = PropertyOwner{component, false};
                continue;
            }
        }
        const auto found = PropertyVocabulary::find(current, name);
        if (!found)
            break;
        property = found->name;
        if (found->object)
            current = *found->object;
    }
    if (current.object && property)
        PropertyVocabulary::set(current, *property, value);
}

} // namespace Widgets
