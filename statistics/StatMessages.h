#pragma once

#include "StatMessage.h"

#include <QStringList>

namespace Statistics {

// The eight statistics messages. Each writes its parent's fields first and
// then its own, in the order the peers expect them on the wire.

#define KV2_STAT_MESSAGE(Name)                                                                     \
    static constexpr char16_t StaticClassName[] = u"" #Name;                                       \
    QString ClassName() const override                                                             \
    {                                                                                              \
        return QString::fromUtf16(StaticClassName);                                                \
    }

// A station's discovery request, broadcast to every server.
class TSMIdentify : public TStatMessage
{
public:
    KV2_STAT_MESSAGE(TSMIdentify)
    std::unique_ptr<TStatMessage> Execute(TStatistics& endpoint) override;
};

// A server's answer to TSMIdentify; its Sender is the server's address.
class TSMAddServerName : public TStatMessage
{
public:
    KV2_STAT_MESSAGE(TSMAddServerName)
    std::unique_ptr<TStatMessage> Execute(TStatistics& endpoint) override;
};

// Sets the receiving endpoint's session id.
class TSMSetSessionID : public TStatMessage
{
public:
    KV2_STAT_MESSAGE(TSMSetSessionID)
    void SaveToStream(Foundation::OutStream& stream) const override;
    void readFields(Foundation::InStream& stream) override;
    std::unique_ptr<TStatMessage> Execute(TStatistics& endpoint) override;
    void describeFields(FieldList& fields) const override;

    std::uint32_t NewId = 0;
};

// The start of a work. Created for sending with ComputerName and UserName
// already filled from the system.
class TSMSessionInit : public TStatMessage
{
public:
    KV2_STAT_MESSAGE(TSMSessionInit)
    TSMSessionInit();
    // Reads a received one, whose names come from its record: the system
    // is not asked for them (a user lookup may go to a directory service).
    static std::unique_ptr<Foundation::TBasicObject> CreateFromStream(Foundation::InStream& stream);
    void SaveToStream(Foundation::OutStream& stream) const override;
    void readFields(Foundation::InStream& stream) override;
    std::unique_ptr<TStatMessage> Execute(TStatistics& endpoint) override;
    void describeFields(FieldList& fields) const override;

    QString PupilName;
    QString Mode;
    QString ComputerName;
    QString UserName;
    QString Topics;

private:
    struct Received
    {
    };
    explicit TSMSessionInit(Received) {}
};

// A free text from the teacher, shown in a notice on the station.
class TSMTextMessage : public TStatMessage
{
public:
    KV2_STAT_MESSAGE(TSMTextMessage)
    void SaveToStream(Foundation::OutStream& stream) const override;
    void readFields(Foundation::InStream& stream) override;
    std::unique_ptr<TStatMessage> Execute(TStatistics& endpoint) override;
    void describeFields(FieldList& fields) const override;

    QString MessageText;
};

// A text with a code, shown in a plain message box; nothing else happens.
class TSMForceShutdown : public TSMTextMessage
{
public:
    KV2_STAT_MESSAGE(TSMForceShutdown)
    void SaveToStream(Foundation::OutStream& stream) const override;
    void readFields(Foundation::InStream& stream) override;
    std::unique_ptr<TStatMessage> Execute(TStatistics& endpoint) override;
    void describeFields(FieldList& fields) const override;

    std::uint32_t Code = 0;
};

// The totals of a work after each checked answer, with a report of it.
class TSMSessionUpdate : public TStatMessage
{
public:
    KV2_STAT_MESSAGE(TSMSessionUpdate)
    void SaveToStream(Foundation::OutStream& stream) const override;
    void readFields(Foundation::InStream& stream) override;
    std::unique_ptr<TStatMessage> Execute(TStatistics& endpoint) override;
    void describeFields(FieldList& fields) const override;

    std::uint32_t QuestionNo = 0;
    double Points = 0;
    double MaxPoints = 0;
    QString SchoolMark;
    QString Details;
};

// The end of a work: 1 completed, 2 broken off.
class TSMSessionDone : public TStatMessage
{
public:
    KV2_STAT_MESSAGE(TSMSessionDone)
    void SaveToStream(Foundation::OutStream& stream) const override;
    void readFields(Foundation::InStream& stream) override;
    std::unique_ptr<TStatMessage> Execute(TStatistics& endpoint) override;
    void describeFields(FieldList& fields) const override;

    std::uint8_t State = 0;
};

#undef KV2_STAT_MESSAGE

// The eight class names in the order they are registered.
const QStringList& messageClassNames();

// Registers the eight messages in the class registry (after the foundation's
// classes). Safe to call again.
void registerStatisticsClasses();

// Reads one message record. Only the eight message classes are made: any
// other name, registered or not, fails before an object is constructed.
std::unique_ptr<TStatMessage> readMessage(Foundation::InStream& stream);

} // namespace Statistics
