// The item analysis of lessons kept in the server's journal, without the
// server's windows: each lesson is replayed into a session book of its own,
// as the server would hold it, and its works are fed to one analysis, so
// that several lessons pool into one set of figures. The works of different
// lessons are different works: each lesson's session numbers follow on from
// the previous lesson's.
//
// Exit statuses (see JournalStatus): 0 done, 1 the file cannot be read as a
// journal, 2 bad arguments, 3 no such lesson.
#include "AnalyseCommand.h"

#include "JournalAccess.h"
#include "Json.h"

#include <foundation/Error.h>
#include <foundation/LineEnds.h>
#include <foundation/Locale.h>
#include <server/analysis/AnalysisTable.h>
#include <server/analysis/ItemAnalysis.h>
#include <server/journal/JournalReader.h>
#include <statistics/SessionBook.h>

#include <QTextStream>

#include <optional>

namespace Tool {
namespace {

struct Arguments
{
    QString path;
    QList<qint64> lessons;
    bool all = false;
    bool json = false;
};

std::optional<Arguments> parse(const QStringList& args, QTextStream& err)
{
    Arguments out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--json") {
            out.json = true;
        } else if (arg == u"--all") {
            out.all = true;
        } else if (arg == u"--lesson") {
            if (i + 1 == args.size()) {
                err << "kv2tool analyse: --lesson needs a lesson id\n";
                return std::nullopt;
            }
            for (const QString& text : args[++i].split(u',')) {
                const std::optional<qint64> id = parseLessonId(text.trimmed());
                if (!id) {
                    err << "kv2tool analyse: bad lesson id " << text << '\n';
                    return std::nullopt;
                }
                // A lesson named twice is still analysed once.
                if (!out.lessons.contains(*id))
                    out.lessons.append(*id);
            }
        } else if (out.path.isEmpty() && !arg.startsWith(u"--")) {
            out.path = arg;
        } else {
            err << "kv2tool analyse: unexpected argument " << arg << '\n';
            return std::nullopt;
        }
    }
    if (out.path.isEmpty()) {
        err << "usage: kv2tool analyse " << analyseCommand().usage << '\n';
        return std::nullopt;
    }
    if (out.all && !out.lessons.isEmpty()) {
        err << "kv2tool analyse: --lesson and --all go apart\n";
        return std::nullopt;
    }
    return out;
}

// What was read into the analysis besides its figures.
struct Pooled
{
    qsizetype works = 0;
    qsizetype reports = 0;
    qsizetype events = 0;
    qsizetype refused = 0;
};

// Replays each lesson into a book of its own and feeds its works to
// ANALYSIS, numbered on from the works of the lessons before.
Pooled pool(const Server::JournalReader& reader, const QList<qint64>& lessons,
            Server::ItemAnalysis& analysis)
{
    Pooled pooled;
    for (const qint64 lesson : lessons) {
        Statistics::SessionBook book;
        const Replay replay = replayLesson(reader, lesson, book);
        pooled.events += replay.events;
        pooled.refused += replay.refused;
        for (const auto& session : book.sessions()) {
            const qsizetype work = pooled.works++;
            analysis.openSession(work, session->Topics);
            for (const QString& details : session->Details)
                analysis.addReport(work, details);
            pooled.reports += session->Details.size();
        }
    }
    return pooled;
}

QString number(double value)
{
    return jsonText(value);
}

// {"lessons": [...], "works": N, "reports": N, "unreadable": N, "refused": N
// (events that could not be replayed), "questions": [...]}, a question a line with its variants in
// it.
void printJson(const QList<qint64>& lessons, const Pooled& pooled,
               const Server::ItemAnalysis& analysis, QTextStream& out)
{
    QStringList ids;
    for (const qint64 id : lessons)
        ids << QString::number(id);
    out << "{\"lessons\": [" << ids.join(QStringLiteral(", ")) << "], \"works\": " << pooled.works
        << ", \"reports\": " << pooled.reports << ", \"unreadable\": " << analysis.unreadable()
        << ", \"refused\": " << pooled.refused << ", \"questions\": [";
    const QList<Server::QuestionStats> questions = analysis.questions();
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const Server::QuestionStats& q = questions[i];
        QString line = (i > 0 ? QStringLiteral(",\n{") : QStringLiteral("\n{")) +
                       QStringLiteral("\"topics\": ") + jsonText(q.topics) +
                       QStringLiteral(", \"text\": ") + jsonText(q.text) +
                       QStringLiteral(", \"answered\": ") + QString::number(q.answered) +
                       QStringLiteral(", \"facility\": ") + number(q.facility) +
                       QStringLiteral(", \"whollyRight\": ") + number(q.whollyRight) +
                       QStringLiteral(", \"discrimination\": ") +
                       (q.discrimination ? number(*q.discrimination) : QStringLiteral("null")) +
                       QStringLiteral(", \"variants\": [");
        for (qsizetype v = 0; v < q.variants.size(); ++v) {
            const Server::QuestionStats::Variant& variant = q.variants[v];
            line += (v > 0 ? QStringLiteral(", {") : QStringLiteral("{")) +
                    QStringLiteral("\"text\": ") + jsonText(variant.text) +
                    QStringLiteral(", \"right\": ") +
                    (variant.right ? QStringLiteral("true") : QStringLiteral("false")) +
                    QStringLiteral(", \"chosen\": ") + QString::number(variant.chosen) +
                    QStringLiteral(", \"share\": ") + number(variant.share) + u'}';
        }
        out << line << "]}";
    }
    out << "]}\n";
}

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    std::optional<Arguments> arguments = parse(args, err);
    if (!arguments)
        return JournalBadArguments;
    const auto reader = openJournal(QStringLiteral("analyse"), arguments->path, err);
    if (!reader)
        return JournalUnreadable;
    QList<qint64>& lessons = arguments->lessons;
    Server::ItemAnalysis analysis;
    Pooled pooled;
    try {
        if (arguments->all) {
            for (const Server::LessonInfo& lesson : reader->lessons())
                lessons.append(lesson.id);
        } else if (lessons.isEmpty()) {
            if (const auto latest = reader->latestLesson())
                lessons.append(latest->id);
        } else {
            for (const qint64 id : lessons) {
                if (!findLesson(*reader, id)) {
                    err << "kv2tool analyse: " << arguments->path << ": no lesson " << id << '\n';
                    return JournalNoLesson;
                }
            }
        }
        if (lessons.isEmpty()) {
            err << "kv2tool analyse: " << arguments->path << ": the journal holds no lessons\n";
            return JournalNoLesson;
        }
        pooled = pool(*reader, lessons, analysis);
    } catch (const Foundation::Error& e) {
        err << "kv2tool analyse: " << failureLine(arguments->path, e.message()) << '\n';
        return JournalUnreadable;
    }
    if (pooled.refused > 0)
        err << "kv2tool analyse: " << pooled.refused << " of " << pooled.events
            << " events could not be replayed\n";
    err << "kv2tool analyse: " << lessons.size()
        << (lessons.size() == 1 ? " lesson, " : " lessons, ") << pooled.works << " works, "
        << pooled.reports << " reports, " << analysis.unreadable() << " unreadable\n";
    if (arguments->json) {
        printJson(lessons, pooled, analysis, out);
    } else {
        // A neutral full stop for the decimals, whatever the user's locale:
        // the output is read by scripts and other programs.
        out << Foundation::toLf(Server::analysisText(Server::analysisTable(analysis.questions()),
                                                     Foundation::Locale()));
    }
    return JournalOk;
}

} // namespace

Command analyseCommand()
{
    return {"analyse", "DB [--lesson ID[,ID...]]... [--all] [--json]", run,
            "Prints the item analysis of a lesson of the server's journal, the latest\n"
            "by default, of the lessons given (--lesson repeated, or a comma list) or of\n"
            "all of them, pooled: a row a question, hardest first, each followed by a\n"
            "row a variant, cells separated by tabs, numbers with a full stop. --json\n"
            "prints the questions with their figures and variants. Standard error tells\n"
            "how many works and reports were read and how many reports were unreadable.\n"
            "Exit status: 0 done; 1 the file is missing, is not a lesson journal, was\n"
            "written by a newer program or failed while read; 2 bad arguments; 3 no such\n"
            "lesson, or the journal holds none."};
}

} // namespace Tool
