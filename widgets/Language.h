#pragma once

#include <foundation/Language.h>

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace Widgets {

struct PropertyOwner;

// The language component of a window: finds the program's language file and
// replaces the window's captions, hints, fonts and other properties with the
// values of the file's section named like the window, addressed by property
// paths such as "BtnYes.Font.Name". It also gives the message texts of the
// "-Messages-" section, read anew on each call.
//
// The owner (the parent given at construction) is the window it translates.
class TLanguage : public QObject, public Foundation::TLanguage
{
    Q_OBJECT

public:
    explicit TLanguage(QWidget* owner);

    // Applies the owner window's section of LanguageFile, key by key in file
    // order; a key that names nothing or whose value does not fit changes
    // nothing.
    void Translate();
    // Applies one property path (components joined by Separator, then
    // properties) with its text value to the owner window.
    void ApplyValue(const QString& path, const QString& value);

    // The calling order of every window on activation: find the file, and
    // translate only when one was found. True when it translated.
    bool translateOwner();

    // Fixes the components a language file may address: the named objects
    // the owner window holds now, once its form is set up, less the
    // toolkit's own ("qt_..."). What the window builds later (the answer
    // rows of a question) stays out of the files' reach. Until it is called
    // a file reaches the window's own properties only.
    void declareForm();

Q_SIGNALS:
    void OnBeforeTranslation(Widgets::TLanguage* sender);
    void OnAfterTranslation(Widgets::TLanguage* sender);

private:
    // The components the owner window owns, by case-folded name.
    using Components = QHash<QString, QObject*>;
    Components components() const;
    using Declared = QList<std::pair<QString, QPointer<QObject>>>;
    void apply(const Components& components, QString path, const QString& value);

    QPointer<QWidget> m_owner;
    Declared m_declared; // by case-folded name, in creation order
};

} // namespace Widgets
