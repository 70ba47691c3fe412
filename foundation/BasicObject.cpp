/*
 * Objects are written as their class name string followed by their fields, and read back by name
 * through ClassRegistry, which looks up a factory that builds the object from the stream.
 * TCodeBlock extends this with a child count and each child written in turn, so whole trees nest
 * recursively. Reading a TCodeBlock by name needs registerFoundationClasses to have run first.
 */
#include "BasicObject.h"

#include "ClassRegistry.h"
#include "Error.h"

namespace Foundation {

void TBasicObject::SaveToStream(OutStream& stream) const
{
    WriteString(stream, ClassName());
}

// The object is destroyed when the unique_ptr parameter goes out of scope after writing.
void TBasicObject::SaveAndDestroy(std::unique_ptr<TBasicObject> object, OutStream& stream)
{
    object->SaveToStream(stream);
}

void TBasicObject::readFields(InStream&) {}

void TCodeBlock::SaveToStream(OutStream& stream) const
{
    TBasicObject::SaveToStream(stream);
    stream.writeInt32(std::int32_t(Children.size()));
    for (const auto& child : Children)
        child->SaveToStream(stream);
}

// Reads in the order SaveToStream writes: the base part first, then the count, then each child
// through the registry.
void TCodeBlock::readFields(InStream& stream)
{
    TBasicObject::readFields(stream);
    const std::int32_t count = stream.readInt32();
    // No reservation from the count: every child consumes at least its
    // four-byte name length, so a false count ends in a short read.
    for (std::int32_t i = 0; i < count; ++i)
        Children.push_back(ClassRegistry::instance().readObject(stream));
}

// An unregistered name throws an Error naming the class instead of returning null.
std::unique_ptr<TBasicObject> ClassRegistry::create(const QString& name, InStream& stream) const
{
    const auto it = m_factories.constFind(name);
    if (it == m_factories.constEnd())
        throw Error(QStringLiteral("Class %1 not found").arg(name));
    return (*it)(stream);
}

ClassRegistry& ClassRegistry::instance()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::add(const QString& name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

// The Leave guard pairs every enter with a leave, even when reading the name or create throws.
std::unique_ptr<TBasicObject> ClassRegistry::readObject(InStream& stream) const
{
    stream.enter();
    struct Leave
    {
        InStream& s;
        ~Leave() { s.leave(); }
    } leave{stream};
    const QString name = TBasicObject::ReadString(stream);
    return create(name, stream);
}

void registerFoundationClasses()
{
    ClassRegistry::instance().add<TCodeBlock>();
}

} // namespace Foundation
