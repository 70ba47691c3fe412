#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace Widgets {

// What a language file's property path walks through: a component (a
// widget, an action, any named object of a window) or the font object of a
// widget.
struct PropertyOwner
{
    QPointer<QObject> object;
    bool font = false; // the font of OBJECT rather than OBJECT itself

    bool isComponent() const { return object && !font; }
};

// The properties that language files address by the names of the toolkit
// they were written for (Caption, Hint, Font.Size, Visible, Left, ...), and
// how each one reaches a Qt object. Names compare without regard to case.
class PropertyVocabulary
{
public:
    // A property of OWNER named NAME: its canonical name, and for an object
    // property (Font) the object it holds.
    struct Found
    {
        QString name;
        std::optional<PropertyOwner> object;
    };
    static std::optional<Found> find(const PropertyOwner& owner, const QString& name);

    // Sets the property NAME of OWNER from its text form. False, changing
    // nothing, when OWNER has no such property or the text does not convert
    // to a usable value.
    static bool set(const PropertyOwner& owner, const QString& name, const QString& value);
};

} // namespace Widgets
