#include "PlayCommand.h"

#include "ConsoleDisplay.h"

#include <foundation/Error.h>
#include <foundation/Identity.h>
#include <foundation/Language.h>
#include <foundation/LineEnds.h>
#include <station/engine/StationWork.h>
#include <station/engine/WorkTexts.h>
#include <statistics/StatMessages.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <functional>
#include <optional>

namespace Tool {
namespace {

using namespace Station;

// The station's front end for a work without windows: the summary is
// printed, and the retry question of the statistics file is answered Yes
// up to 50 times, 100 ms apart, then No.
class PlayFrontEnd : public TestFrontEnd
{
public:
    explicit PlayFrontEnd(QTextStream& out) : m_out(out) {}

    void showSummary(const QString& text) override { m_out << lf(text) << '\n'; }
    bool AskYesNo(const QString&) override
    {
        if (m_retries >= 50)
            return false;
        ++m_retries;
        QThread::msleep(100);
        return true;
    }
    static QString lf(const QString& text) { return Foundation::toLf(text); }

private:
    QTextStream& m_out;
    int m_retries = 0;
};

// One item of the answer script.
struct ScriptItem
{
    enum Kind
    {
        Right,
        Wrong,
        Nothing,
        Numbers,
        Esc,
        Wait
    } kind = Nothing;
    QList<int> numbers; // 1-based, in display order
};

std::optional<QList<ScriptItem>> parseScript(const QString& script)
{
    QList<ScriptItem> items;
    if (script.isEmpty())
        return items;
    for (const QString& raw : script.split(u';')) {
        const QString text = raw.trimmed().toUpper();
        ScriptItem item;
        if (text == QLatin1String("R"))
            item.kind = ScriptItem::Right;
        else if (text == QLatin1String("W"))
            item.kind = ScriptItem::Wrong;
        else if (text == QLatin1String("-") || text.isEmpty())
            item.kind = ScriptItem::Nothing;
        else if (text == QLatin1String("ESC"))
            item.kind = ScriptItem::Esc;
        else if (text == QLatin1String("WAIT"))
            item.kind = ScriptItem::Wait;
        else {
            item.kind = ScriptItem::Numbers;
            for (const QString& n : text.split(u'+')) {
                bool ok = false;
                const int number = n.toInt(&ok);
                if (!ok || number < 1)
                    return std::nullopt;
                item.numbers.append(number);
            }
        }
        items.append(item);
    }
    return items;
}

void select(TTestSession& session, const ScriptItem& item)
{
    const auto& answers = session.CurrentAnswers();
    for (int i = 0; i < answers.size(); ++i) {
        const bool wanted = (item.kind == ScriptItem::Right && answers[i].isRight()) ||
                            (item.kind == ScriptItem::Wrong && !answers[i].isRight()) ||
                            (item.kind == ScriptItem::Numbers && item.numbers.contains(i + 1));
        if (wanted)
            session.ToggleVariant(i);
    }
}

// Waits for a line on standard input (or its end), what was printed flushed
// first, so that whoever runs the work can do something in the middle of it.
void waitForInput(QTextStream& out)
{
    out << "waiting for a line on standard input\n";
    out.flush();
    QTextStream in(stdin);
    in.readLine();
}

// Plays the script: one item per question shown, a "WAIT" item waiting for
// a line on standard input before the next question; nothing selected once
// the items run out. With the review on, each answer takes a second Next unless
// the next item is "ESC", which is then pressed during the review. Before
// each question the events already waiting are processed, so that the live
// reports' endpoint takes what the server sent meanwhile.
void playScript(TTestSession& session, const QList<ScriptItem>& items, QTextStream& out)
{
    qsizetype next = 0;
    const auto take = [&] { return next < items.size() ? items[next++] : ScriptItem{}; };
    while (!session.Ending()) {
        QCoreApplication::processEvents();
        while (next < items.size() && items[next].kind == ScriptItem::Wait) {
            ++next;
            waitForInput(out);
            QCoreApplication::processEvents();
        }
        const ScriptItem item = take();
        if (item.kind == ScriptItem::Esc) {
            session.BreakOff();
            return;
        }
        select(session, item);
        session.NextPressed();
        if (session.Ending() || !session.Checked())
            continue;
        if (next < items.size() && items[next].kind == ScriptItem::Esc) {
            ++next;
            session.BreakOff();
            return;
        }
        session.NextPressed();
    }
}

// The updates of a work carry the session id that the server gave in reply
// to its init: the event loop runs, and the endpoint polls, until it has
// come or a second has passed.
// Runs the event loop, and with it the endpoint, until DONE holds or the
// time is up.
void runUntil(const std::function<bool()>& done, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    const QCommandLineOption pupil(QStringLiteral("pupil"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption topicsOption(QStringLiteral("topics"), QString(),
                                          QStringLiteral("FILES"));
    const QCommandLineOption config(QStringLiteral("config"), QString(), QStringLiteral("INI"));
    const QCommandLineOption seed(QStringLiteral("seed"), QString(), QStringLiteral("N"));
    const QCommandLineOption answers(QStringLiteral("answers"), QString(),
                                     QStringLiteral("SCRIPT"));
    const QCommandLineOption report(QStringLiteral("report"));
    parser.addOptions({pupil, topicsOption, config, seed, answers, report});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QString());
    if (!parser.parse(QStringList{QStringLiteral("kv2tool")} + args) ||
        parser.positionalArguments().size() != 1 || !parser.isSet(pupil) ||
        !parser.isSet(topicsOption)) {
        err << "kv2tool play: "
            << (parser.errorText().isEmpty() ? QStringLiteral("bad arguments") : parser.errorText())
            << '\n';
        return 1;
    }
    const auto script = parseScript(parser.value(answers));
    if (!script) {
        err << "kv2tool play: bad answer script " << parser.value(answers) << '\n';
        return 1;
    }
    bool seedOk = true;
    const std::uint32_t seedValue =
        parser.isSet(seed) ? parser.value(seed).toUInt(&seedOk) : timeOfDaySeed();
    if (!seedOk) {
        err << "kv2tool play: bad seed " << parser.value(seed) << '\n';
        return 1;
    }

    const QString folder = QDir(parser.positionalArguments().front()).absolutePath() + u'/';
    QList<Topic> topics = listTopics(folder);
    QList<int> ticked;
    for (const QString& file : parser.value(topicsOption).split(u',', Qt::SkipEmptyParts)) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < topics.size(); ++i) {
            if (topics[i].FileName.compare(file.trimmed(), Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0) {
            err << "kv2tool play: no topic " << file << " in " << folder << '\n';
            return 1;
        }
        if (!ticked.contains(int(found)))
            ticked.append(int(found));
    }
    std::sort(ticked.begin(), ticked.end()); // the order of the station's topic list

    const Foundation::Configuration configuration(parser.isSet(config)
                                                      ? QDir(parser.value(config)).absolutePath()
                                                      : folder + QStringLiteral("Kvilant2.ini"));
    Foundation::TLanguage language(folder + QStringLiteral("Kvilant2"),
                                   Foundation::Identity::packageDataFolder());
    language.FindLanguageFile();

    if (parser.isSet(report))
        Statistics::registerStatisticsClasses();
    // What the server sends during the work is printed among the answers.
    ConsoleDisplay display(out);
    PlayFrontEnd frontEnd(out);
    std::optional<StationWork> work;
    try {
        work.emplace(
            frontEnd, language, configuration, topics,
            StationWork::Request{
                .Folder = folder,
                .StatisticsFolder = configuration.readString(Foundation::ConfigKey::UsePath),
                .PupilName = parser.value(pupil),
                .Ticked = ticked,
                .Seed = seedValue,
                .ReportLive = parser.isSet(report),
            });
    } catch (const Foundation::Error& e) {
        err << "kv2tool play: " << e.message() << '\n';
        return 1;
    }
    TTestSession& session = work->session();
    QObject::connect(&session, &TTestSession::OnAnswerChecked, &session,
                     [&](const CheckedAnswer& answer) {
                         out << PlayFrontEnd::lf(WorkTexts::details(answer)) << '\n';
                     });
    if (LiveReporter* reporter = work->reporter())
        reporter->setDisplay(&display);
    session.StartWork();
    const Statistics::TStatClient* endpoint =
        work->reporter() ? work->reporter()->endpoint() : nullptr;
    // The updates carry the session id when the server's answer came first.
    if (endpoint)
        runUntil([&] { return endpoint->SessionId() != 0; }, 1000);
    playScript(session, *script, out);
    // Reports to a server named by a computer name leave once the name is
    // known.
    if (endpoint)
        runUntil([&] { return !endpoint->isSending(); }, 5000);
    out.flush();
    if (!work->recorder().lineWritten()) {
        err << "kv2tool play: the result line was not written to "
            << work->recorder().statisticsPath() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

Command playCommand()
{
    return {"play",
            "FOLDER --pupil NAME --topics FILE[,FILE...] [--config INI] [--seed N] "
            "[--answers SCRIPT] [--report]",
            run,
            "Plays a pupil's work at the station whose program folder is FOLDER,\n"
            "answering from SCRIPT, and writes its line to the statistics file;\n"
            "--report reports it to the server as the station does."};
}

} // namespace Tool
