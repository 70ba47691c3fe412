/*
 * Turns ticked topics into a ready session. compileTickedSources rewrites each compiled source's
 * entry to its ".QSZ" name, which is the file prepareWork then finds and reads. Both functions
 * address topics by the row indices in ticked.
 */
#include "WorkPreparation.h"

#include <foundation/Identity.h>
#include <questions/Compiler.h>
#include <questions/QuestionFile.h>

#include <QFileInfo>
#include <QTime>

namespace Station {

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
        // Only the base name is kept, so "Algebra.txt" becomes "Algebra.QSZ", while the log went
        // beside the found file as "Algebra.log".
        topic.FileName = QFileInfo(topic.FileName).completeBaseName() + QStringLiteral(".QSZ");
    }
}

void prepareWork(TTestSession& session, const QString& folder, const QList<Topic>& topics,
                 const QList<int>& ticked, const WorkOptions& options, const QString& pupilName,
                 std::uint32_t seed)
{
    QList<Topic> tickedTopics;
    for (int index : ticked) {
        tickedTopics.append(topics[index]);
        Questions::readQuestionFile(
            Foundation::Identity::findFileNoCase(folder, topics[index].FileName),
            session.Questions);
    }
    session.applyOptions(options);
    session.PupilName = pupilName;
    session.TopicsText = topicsText(tickedTopics);
    // Runs after the questions, options, name and titles are all in the session.
    session.prepare(seed);
}

std::uint32_t timeOfDaySeed()
{
    // Milliseconds since midnight, at most 86,399,999, so the value fits the 32-bit seed.
    return std::uint32_t(QTime::currentTime().msecsSinceStartOfDay());
}

} // namespace Station
