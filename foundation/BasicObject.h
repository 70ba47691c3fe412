#pragma once

#include "ByteStream.h"

#include <QString>

#include <memory>
#include <vector>

namespace Foundation {

// Root of every class that travels as a self-describing object record: the
// class name of the most derived class, then the fields of each ancestor
// before those of its descendants.
//
// A streamable class T provides:
//   static constexpr char16_t StaticClassName[] = u"T...";
//   QString ClassName() const override;          // the same name
//   void readFields(InStream&) override;          // parent's first, then own
//   void SaveToStream(OutStream&) const override; // parent's first, then own
// and is registered with ClassRegistry::add<T>().
class TBasicObject
{
public:
    virtual ~TBasicObject() = default;

    // The exact name written at the start of the record.
    virtual QString ClassName() const = 0;

    // Writes the class name; each descendant calls its parent first and then
    // appends its own fields.
    virtual void SaveToStream(OutStream& stream) const;

    // Writes the object, then destroys it.
    static void SaveAndDestroy(std::unique_ptr<TBasicObject> object, OutStream& stream);

    static void WriteString(OutStream& stream, const QString& text) { stream.writeString(text); }
    static QString ReadString(InStream& stream) { return stream.readString(); }

    // Reads the fields that SaveToStream wrote after the class name. The
    // registry calls it on a freshly made object (CreateFromStream).
    virtual void readFields(InStream& stream);

    // Builds an object of class T from the rest of its record.
    template <class T> static std::unique_ptr<TBasicObject> CreateFromStream(InStream& stream)
    {
        auto object = std::make_unique<T>();
        object->readFields(stream);
        return object;
    }

protected:
    TBasicObject() = default;
};

// A ready-made container record: the class name, a 32-bit child count, then
// each child's full record (with its own class name) in order.
class TCodeBlock : public TBasicObject
{
public:
    static constexpr char16_t StaticClassName[] = u"TCodeBlock";
    QString ClassName() const override { return QString::fromUtf16(StaticClassName); }

    void SaveToStream(OutStream& stream) const override;
    void readFields(InStream& stream) override;

    std::vector<std::unique_ptr<TBasicObject>> Children;
};

} // namespace Foundation
