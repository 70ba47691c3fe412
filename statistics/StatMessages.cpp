/*
 * Each message writes and reads its parent's fields first, then its own, in one fixed order.
 * Execute checks the endpoint's type with dynamic_cast, so the session messages do nothing except
 * on a TScorehaller. There they call openSession, updateSession or closeSession and reply with
 * TSMSetSessionID. readMessage checks the record's class name against the eight message names
 * before the class registry builds anything.
 */
#include "StatMessages.h"

#include "Extended.h"
#include "Scorehaller.h"
#include "StatClient.h"

#include <foundation/ClassRegistry.h>
#include <foundation/DateTime.h>
#include <foundation/Error.h>
#include <foundation/Formatter.h>
#include <foundation/Identity.h>

namespace Statistics {
namespace {

using Foundation::InStream;
using Foundation::OutStream;

// The value goes out as the bytes of an Extended, and readExtended reads back exactly
// sizeof(Extended) bytes, so the field has a fixed width on the wire.
void writeExtended(OutStream& stream, double value)
{
    const Extended bytes = toExtended(value);
    stream.writeBytes(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

double readExtended(InStream& stream)
{
    const QByteArray raw = stream.readBytes(qsizetype(sizeof(Extended)));
    // Starts zeroed, then takes the bytes read.
    Extended bytes{};
    std::copy(raw.cbegin(), raw.cend(), bytes.begin());
    return fromExtended(bytes);
}

std::unique_ptr<TStatMessage> setSessionId(std::uint32_t id)
{
    auto reply = std::make_unique<TSMSetSessionID>();
    reply->NewId = id;
    return reply;
}

} // namespace

std::unique_ptr<TStatMessage> TSMIdentify::Execute(TStatistics& endpoint)
{
    // The answer is sent straight to Sender rather than returned. Any endpoint that executes this
    // answers, whatever its type.
    endpoint.Send(Sender, std::make_unique<TSMAddServerName>());
    return nullptr;
}

std::unique_ptr<TStatMessage> TSMAddServerName::Execute(TStatistics& endpoint)
{
    // Any other endpoint ignores the answer.
    if (auto* client = dynamic_cast<TStatClient*>(&endpoint))
        client->addServer(Sender);
    return nullptr;
}

void TSMSetSessionID::SaveToStream(OutStream& stream) const
{
    TStatMessage::SaveToStream(stream);
    stream.writeUInt32(NewId);
}

void TSMSetSessionID::readFields(InStream& stream)
{
    TStatMessage::readFields(stream);
    NewId = stream.readUInt32();
}

std::unique_ptr<TStatMessage> TSMSetSessionID::Execute(TStatistics& endpoint)
{
    endpoint.setSessionId(NewId);
    return nullptr;
}

void TSMSetSessionID::describeFields(FieldList& fields) const
{
    // Numbers are listed as double because QJsonValue holds numbers that way.
    fields.append({QStringLiteral("NewId"), double(NewId)});
}

TSMSessionInit::TSMSessionInit()
    : ComputerName(Foundation::Identity::computerName()), UserName(Foundation::Identity::userName())
{}

std::unique_ptr<Foundation::TBasicObject> TSMSessionInit::CreateFromStream(InStream& stream)
{
    // The Received tag skips the system lookups of the public constructor; readFields then fills
    // every field from the record.
    std::unique_ptr<TSMSessionInit> message(new TSMSessionInit(Received{}));
    message->readFields(stream);
    return message;
}

void TSMSessionInit::SaveToStream(OutStream& stream) const
{
    TStatMessage::SaveToStream(stream);
    // readFields reads the same five strings in the same order; change both lists together.
    for (const QString* field : {&PupilName, &Mode, &ComputerName, &UserName, &Topics})
        WriteString(stream, *field);
}

void TSMSessionInit::readFields(InStream& stream)
{
    TStatMessage::readFields(stream);
    for (QString* field : {&PupilName, &Mode, &ComputerName, &UserName, &Topics})
        *field = ReadString(stream);
}

std::unique_ptr<TStatMessage> TSMSessionInit::Execute(TStatistics& endpoint)
{
    auto* server = dynamic_cast<TScorehaller*>(&endpoint);
    if (!server)
        return nullptr;
    Session = server->openSession(*this);
    // When the book is full there is no reply, so the station gets no id.
    if (!Session)
        return nullptr;
    // The message then carries the new id as its own, as the session's later messages do.
    SessionId = Session->Id;
    return setSessionId(Session->Id);
}

void TSMSessionInit::describeFields(FieldList& fields) const
{
    fields.append({QStringLiteral("PupilName"), PupilName});
    fields.append({QStringLiteral("Mode"), Mode});
    fields.append({QStringLiteral("ComputerName"), ComputerName});
    fields.append({QStringLiteral("UserName"), UserName});
    fields.append({QStringLiteral("Topics"), Topics});
}

void TSMTextMessage::SaveToStream(OutStream& stream) const
{
    TStatMessage::SaveToStream(stream);
    WriteString(stream, MessageText);
}

void TSMTextMessage::readFields(InStream& stream)
{
    TStatMessage::readFields(stream);
    MessageText = ReadString(stream);
}

std::unique_ptr<TStatMessage> TSMTextMessage::Execute(TStatistics& endpoint)
{
    // If formatting fails, the caption is Sender alone.
    const QString caption =
        Foundation::tryFormat(QStringLiteral("Сообщение от %s"), {Sender}).value_or(Sender);
    endpoint.showNotice(caption, MessageText);
    return nullptr;
}

void TSMTextMessage::describeFields(FieldList& fields) const
{
    fields.append({QStringLiteral("MessageText"), MessageText});
}

void TSMForceShutdown::SaveToStream(OutStream& stream) const
{
    TSMTextMessage::SaveToStream(stream);
    stream.writeUInt32(Code);
}

void TSMForceShutdown::readFields(InStream& stream)
{
    TSMTextMessage::readFields(stream);
    Code = stream.readUInt32();
}

std::unique_ptr<TStatMessage> TSMForceShutdown::Execute(TStatistics& endpoint)
{
    const QString text =
        Foundation::tryFormat(QStringLiteral("%s %s (%u)"), {MessageText, Sender, (long long)Code})
            .value_or(MessageText);
    endpoint.showMessage(text);
    return nullptr;
}

void TSMForceShutdown::describeFields(FieldList& fields) const
{
    TSMTextMessage::describeFields(fields);
    fields.append({QStringLiteral("Code"), double(Code)});
}

void TSMSessionUpdate::SaveToStream(OutStream& stream) const
{
    TStatMessage::SaveToStream(stream);
    stream.writeUInt32(QuestionNo);
    writeExtended(stream, Points);
    writeExtended(stream, MaxPoints);
    WriteString(stream, SchoolMark);
    WriteString(stream, Details);
}

void TSMSessionUpdate::readFields(InStream& stream)
{
    TStatMessage::readFields(stream);
    QuestionNo = stream.readUInt32();
    Points = readExtended(stream);
    MaxPoints = readExtended(stream);
    SchoolMark = ReadString(stream);
    Details = ReadString(stream);
}

std::unique_ptr<TStatMessage> TSMSessionUpdate::Execute(TStatistics& endpoint)
{
    auto* server = dynamic_cast<TScorehaller*>(&endpoint);
    if (!server)
        return nullptr;
    // Session stays nullptr for an unknown id. No reply is sent either way.
    Session = server->updateSession(*this);
    return nullptr;
}

void TSMSessionUpdate::describeFields(FieldList& fields) const
{
    fields.append({QStringLiteral("QuestionNo"), double(QuestionNo)});
    fields.append({QStringLiteral("Points"), Points});
    fields.append({QStringLiteral("MaxPoints"), MaxPoints});
    fields.append({QStringLiteral("SchoolMark"), SchoolMark});
    fields.append({QStringLiteral("Details"), Details});
}

void TSMSessionDone::SaveToStream(OutStream& stream) const
{
    TStatMessage::SaveToStream(stream);
    stream.writeByte(State);
}

void TSMSessionDone::readFields(InStream& stream)
{
    TStatMessage::readFields(stream);
    State = stream.readByte();
}

std::unique_ptr<TStatMessage> TSMSessionDone::Execute(TStatistics& endpoint)
{
    auto* server = dynamic_cast<TScorehaller*>(&endpoint);
    if (!server)
        return nullptr;
    Session = server->closeSession(SessionId, State);
    // The reply with id 0 is sent even when no open session had that id, so the station's id is
    // cleared in every case on a server.
    return setSessionId(0);
}

void TSMSessionDone::describeFields(FieldList& fields) const
{
    fields.append({QStringLiteral("State"), int(State)});
}

const QStringList& messageClassNames()
{
    // Built once, in the order registerStatisticsClasses adds the classes.
    static const QStringList names = {
        QString::fromUtf16(TSMIdentify::StaticClassName),
        QString::fromUtf16(TSMAddServerName::StaticClassName),
        QString::fromUtf16(TSMSetSessionID::StaticClassName),
        QString::fromUtf16(TSMSessionInit::StaticClassName),
        QString::fromUtf16(TSMTextMessage::StaticClassName),
        QString::fromUtf16(TSMForceShutdown::StaticClassName),
        QString::fromUtf16(TSMSessionUpdate::StaticClassName),
        QString::fromUtf16(TSMSessionDone::StaticClassName),
    };
    return names;
}

void registerStatisticsClasses()
{
    // The foundation's classes are registered first, since messages rest on them.
    Foundation::registerFoundationClasses();
    auto& registry = Foundation::ClassRegistry::instance();
    registry.add<TSMIdentify>();
    registry.add<TSMAddServerName>();
    registry.add<TSMSetSessionID>();
    // Registered with its own factory, so received init messages skip the system name lookups of
    // the default constructor.
    registry.add(QString::fromUtf16(TSMSessionInit::StaticClassName),
                 &TSMSessionInit::CreateFromStream);
    registry.add<TSMTextMessage>();
    registry.add<TSMForceShutdown>();
    registry.add<TSMSessionUpdate>();
    registry.add<TSMSessionDone>();
}

std::unique_ptr<TStatMessage> readMessage(Foundation::InStream& stream)
{
    const QString name = Foundation::TBasicObject::ReadString(stream);
    // The class name has already been consumed from the stream. Any other name fails here, before
    // the registry builds anything, and the registry reads the rest of the record.
    if (!messageClassNames().contains(name))
        throw Foundation::Error(QStringLiteral("%1 is not a statistics message").arg(name));
    auto object = Foundation::ClassRegistry::instance().create(name, stream);
    // The cast relies on the registry mapping each of the eight names to its own TStatMessage
    // class, as registerStatisticsClasses sets up.
    return std::unique_ptr<TStatMessage>(static_cast<TStatMessage*>(object.release()));
}

} // namespace Statistics
