/*
 * Starts one work. It compiles the ticked test sources and renames their entries in the caller's
 * topic list, then builds the session and loads every ticked topic's question file into it. It
 * then applies the options read from the configuration, sets the pupil and topics text, and
 * prepares the session with the seed. Last, it attaches the recorder and, when asked, the live
 * reporter.
 */
#include "StationWork.h"

#include <foundation/Identity.h>
#include <questions/Compiler.h>
#include <questions/QuestionFile.h>

#include <QFileInfo>
#include <QTime>

namespace Station {
namespace {

// The entry is renamed only after its compile returns, so a throwing source keeps its ".QST" name.
// For example, "Alg.QST" logs to "Alg.log" beside the found source and becomes "Alg.QSZ".
void compileTickedSources(const QString& folder, QList<Topic>& topics, const QList<int>& ticked)
{
    for (int index : ticked) {
        Topic& topic = topics[index];
        if (!topic.isSource())
            continue;
        const QString source = Foundation::Identity::findFileNoCase(folder, topic.FileName);
        const QFileInfo info(source);
        const QString log = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".log");
        Questions::compileTestSource(source, log, Questions::CompressionLevel::Max);
        topic.FileName = QFileInfo(topic.FileName).completeBaseName() + QStringLiteral(".QSZ");
    }
}

} // namespace

StationWork::StationWork(TestFrontEnd& frontEnd, const Foundation::TLanguage& language,
                         const Foundation::Configuration& configuration, QList<Topic>& topics,
                         const Request& request, std::function<double()> clock)
{
    // This must come before the loading loop, which reads each ticked topic by its now compiled
    // ".QSZ" name.
    compileTickedSources(request.Folder, topics, request.Ticked);

    m_session = std::make_unique<TTestSession>(frontEnd, language, std::move(clock));
    QList<Topic> tickedTopics;
    for (int index : request.Ticked) {
        tickedTopics.append(topics[index]);
        Questions::readQuestionFile(
            Foundation::Identity::findFileNoCase(request.Folder, topics[index].FileName),
            m_session->Questions);
    }
    m_options = WorkOptions::read(configuration);
    m_session->applyOptions(m_options);
    m_session->PupilName = request.PupilName;
    m_session->TopicsText = topicsText(tickedTopics);
    // prepare comes after all files are read, because it shuffles the loaded list and takes the
    // planned count from its size.
    m_session->prepare(request.Seed);

    m_recorder =
        std::make_unique<WorkRecorder>(*m_session, frontEnd, language, request.StatisticsFolder);
    if (request.ReportLive)
        m_reporter = std::make_unique<LiveReporter>(*m_session, m_options.Scorehall);
}

std::uint32_t timeOfDaySeed()
{
    // The value ranges from 0 to 86,399,999, which fits in 32 bits.
    return std::uint32_t(QTime::currentTime().msecsSinceStartOfDay());
}

} // namespace Station
