#pragma once

#include "BasicObject.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace Foundation {

// The process-wide table from class name to class. It is filled once at
// start-up, library by library (registerFoundationClasses() and its peers),
// and only read afterwards. Names compare exactly: writers always write the
// exact class name.
class ClassRegistry
{
public:
    using Factory = std::function<std::unique_ptr<TBasicObject>(InStream&)>;

    static ClassRegistry& instance();

    void add(const QString& name, Factory factory);
    template <class T> void add()
    {
        add(QString::fromUtf16(T::StaticClassName),
            [](InStream& s) { return TBasicObject::CreateFromStream<T>(s); });
    }

    bool contains(const QString& name) const { return m_factories.contains(name); }

    // Makes an object of the named class from the rest of its record; an
    // unregistered name throws an Error that names the class.
    std::unique_ptr<TBasicObject> create(const QString& name, InStream& stream) const;

    // Reads one whole object record: its class name, then the object.
    std::unique_ptr<TBasicObject> readObject(InStream& stream) const;

private:
    QHash<QString, Factory> m_factories;
};

// Registers the classes of this library (TCodeBlock). Safe to call again.
void registerFoundationClasses();

} // namespace Foundation
