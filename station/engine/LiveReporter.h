#pragma once

#include "TestSession.h"

#include <foundation/Locale.h>
#include <statistics/NoticeDisplay.h>
#include <statistics/StatClient.h>

#include <QObject>
#include <QString>

#include <memory>

namespace Station {

// Reports a work live to the statistics server. Listening to the session,
// it creates the station's endpoint when the work starts, looks for the
// servers of the network and announces the work to its server; then it
// reports every checked answer and the end of the work. Nothing is
// acknowledged: with no server listening the reports are lost and the work
// goes on. The endpoint lives as long as the reporter, so what the server
// sends meanwhile (the session id, a teacher's text message) arrives and is
// carried out by it. The statistics message classes must be registered.
class LiveReporter : public QObject
{
    Q_OBJECT

public:
    // SCOREHALL is the server's host: "." for this computer, or a computer
    // name.
    LiveReporter(TTestSession& session, const QString& scorehall,
                 const Foundation::Locale& locale = Foundation::Locale::current());

    // The server's mailslot path the work is reported to.
    const QString& serverAddress() const { return m_server; }
    // The station's endpoint; null until the work has started.
    Statistics::TStatClient* endpoint() const { return m_endpoint.get(); }
    // Where the endpoint shows what the server sends; may be set before the
    // work starts.
    void setDisplay(Statistics::NoticeDisplay* display);

private:
    void workStarted();
    void answerChecked(const CheckedAnswer& answer);
    void workFinished(int completionCode);

    TTestSession& m_session;
    const QString m_server;
    const Foundation::Locale& m_locale;
    Statistics::NoticeDisplay* m_display = nullptr;
    std::unique_ptr<Statistics::TStatClient> m_endpoint;
};

} // namespace Station
