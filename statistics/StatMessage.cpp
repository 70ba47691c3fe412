#include "StatMessage.h"

namespace Statistics {

void TStatMessage::SaveToStream(Foundation::OutStream& stream) const
{
    TBasicObject::SaveToStream(stream);
    stream.writeUInt32(SessionId);
    WriteString(stream, Sender);
}

void TStatMessage::ReadFields(Foundation::InStream& stream)
{
    TBasicObject::ReadFields(stream);
    SessionId = stream.readUInt32();
    Sender = ReadString(stream);
}

void TStatMessage::DescribeFields(FieldList&) const {}

} // namespace Statistics
