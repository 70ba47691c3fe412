/*
 * Streams the fields every message shares, after the base object's, in the same order for writing
 * and reading; none of them is printed.
 */
#include "StatMessage.h"

namespace Statistics {

void TStatMessage::SaveToStream(Foundation::OutStream& stream) const
{
    TBasicObject::SaveToStream(stream);
    stream.writeUInt32(SessionId);
    WriteString(stream, Sender);
}

void TStatMessage::readFields(Foundation::InStream& stream)
{
    TBasicObject::readFields(stream);
    SessionId = stream.readUInt32();
    Sender = ReadString(stream);
}

void TStatMessage::describeFields(FieldList&) const {}

} // namespace Statistics
