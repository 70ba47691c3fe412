#pragma once

#include "LiveReporter.h"
#include "TestFrontEnd.h"
#include "TestSession.h"
#include "Topics.h"
#include "WorkOptions.h"
#include "WorkRecorder.h"

#include <foundation/Configuration.h>
#include <foundation/DateTime.h>
#include <foundation/Language.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace Station {

// One work of the station, from the pupil's Start to its end. Creating it
// is the Start: the ticked test sources are compiled, the engine is created
// (and takes its start time), the ticked topics are loaded, the work
// options read, the generator seeded, the questions shuffled and the work
// planned. It then keeps the engine together with the result recorder and
// the live reporter that listen to it. The login window creates one per
// Start and the test window owns it; kv2tool play drives one from a script.
class StationWork
{
public:
    // What a Start takes from the station besides its topic list.
    struct Request
    {
        QString Folder;           // the program folder, where the topic files are
        QString StatisticsFolder; // where the statistics file is
        QString PupilName;        // as typed
        QList<int> Ticked;        // indexes into the topic list, in list order
        std::uint32_t Seed = 0;   // timeOfDaySeed() at the station
        bool ReportLive = true;   // kv2tool reports only when asked
    };

    // The Start. Every ticked test source is compiled in list order, at the
    // maximum level with its log beside it, and its entry in TOPICS becomes
    // the ".QSZ" name, so that the caller, keeping its list for the whole
    // run, compiles each source once. Throws Foundation::Error with the compiler's text
    // when a source cannot be compiled: the Start ends there, and topics
    // compiled before it keep their new entries. A topic file that cannot
    // be read adds what it could, silently. The front end, language and
    // configuration must outlive the work.
    StationWork(
        TestFrontEnd& frontEnd, const Foundation::TLanguage& language,
        const Foundation::Configuration& configuration, QList<Topic>& topics,
        const Request& request,
        std::function<double()> clock = [] { return Foundation::DateTime::now(); });

    StationWork(const StationWork&) = delete;
    StationWork& operator=(const StationWork&) = delete;

    TTestSession& session() { return *m_session; }
    // The options read at Start; the test window shows or hides its
    // indicators by them.
    const WorkOptions& options() const { return m_options; }
    const WorkRecorder& recorder() const { return *m_recorder; }
    // Null when the work is not reported live.
    LiveReporter* reporter() const { return m_reporter.get(); }

private:
    WorkOptions m_options;
    std::unique_ptr<TTestSession> m_session;
    std::unique_ptr<WorkRecorder> m_recorder;
    std::unique_ptr<LiveReporter> m_reporter;
};

// A seed from the time of day, to the millisecond.
std::uint32_t timeOfDaySeed();

} // namespace Station
