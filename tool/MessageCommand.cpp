/*
 * Sends one text message to the station on HOST from a local outbox, and waits for no reply. The
 * arguments are checked first: there must be exactly two, and the host must be non-empty and free
 * of backslashes.
 */
#include "MessageCommand.h"

#include <statistics/Outbox.h>
#include <statistics/SlotPath.h>
#include <statistics/StatMessages.h>

#include <QTextStream>

namespace Tool {
namespace {

int message(const QStringList& args, QTextStream&, QTextStream& err)
{
    if (args.size() != 2) {
        err << "usage: kv2tool message HOST TEXT\n";
        return 2;
    }
    const QString& host = args[0];
    // The host becomes part of a mailslot path: a backslash in it would
    // address another mailslot.
    if (host.isEmpty() || host.contains(u'\\')) {
        err << "kv2tool: " << host << " is not a computer name\n";
        return 2;
    }
    using namespace Statistics;
    // The outbox is made on this computer's server slot path, the path the message is sent from.
    Outbox outbox(MakeSlotPath(QStringLiteral("."), ServerSubName));
    TSMTextMessage text;
    text.MessageText = args[1];
    outbox.send(MakeSlotPath(host, ClientSubName), text, 0);
    return 0;
}

} // namespace

Command messageCommand()
{
    return {"message", "HOST TEXT", message,
            "Sends TEXT as a message to the station on the computer HOST, as the\n"
            "server's send command does."};
}

} // namespace Tool
