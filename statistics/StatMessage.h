#pragma once

#include <foundation/BasicObject.h>

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <memory>

namespace Statistics {

class TStatistics;
struct TSession;

// A message's own fields by name and value, in stream order, for printing.
using FieldList = QList<QPair<QString, QJsonValue>>;

// The base of every statistics message. Its record is the class name, then
// SessionId and Sender, then the fields of the message's class.
class TStatMessage : public Foundation::TBasicObject
{
public:
    void SaveToStream(Foundation::OutStream& stream) const override;
    void readFields(Foundation::InStream& stream) override;

    // Applies the message on the endpoint that received it and returns the
    // reply to send back to Sender, or nullptr.
    virtual std::unique_ptr<TStatMessage> Execute(TStatistics& endpoint) = 0;

    // Appends the fields this class adds to those of its parent.
    virtual void describeFields(FieldList& fields) const;

    // On a server, the session the message was applied to; valid only while
    // the message lives. Not streamed.
    TSession* Session = nullptr;
    std::uint32_t SessionId = 0;
    QString Sender;
};

} // namespace Statistics
