// Prints a lesson of the server's journal as the server window's session
// table shows it, or the journal's lessons. The journal is only read, so
// this runs beside a server that goes on writing it.
//
// Exit statuses (see JournalStatus): 0 done, 1 the file cannot be read as a
// journal, 2 bad arguments, 3 no such lesson.
#include "JournalCommand.h"

#include "JournalAccess.h"
#include "Json.h"

#include <foundation/Error.h>
#include <server/journal/JournalReader.h>
#include <server/model/SessionTableModel.h>
#include <statistics/SessionBook.h>

#include <QTextStream>

#include <optional>

namespace Tool {
namespace {

using Server::SessionTableModel;

// The command line as parse reads it; lesson and lessons are checked as exclusive only after every
// argument is seen.
struct Arguments
{
    // The first argument that does not start with "--"; a second such argument is reported as
    // unexpected.
    QString path;
    // Set only by --lesson; left empty, run shows the journal's latest lesson.
    std::optional<qint64> lesson;
    bool lessons = false;
    bool json = false;
};

// Nullopt, with the reason on ERR, when the arguments make no command.
std::optional<Arguments> parse(const QStringList& args, QTextStream& err)
{
    Arguments out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--json") {
            out.json = true;
        } else if (arg == u"--lessons") {
            out.lessons = true;
        } else if (arg == u"--lesson") {
            // Refuses a second --lesson, and a --lesson that is the last argument with no id after
            // it.
            if (out.lesson || i + 1 == args.size()) {
                err << "kv2tool journal: --lesson needs one lesson id\n";
                return std::nullopt;
            }
            // The ++i consumes the id, so the loop does not take it for the path. For example, "db
            // --lesson 7" gives path "db" and lesson 7, while "--lesson x" reports "bad lesson id
            // x", since args[i] is now the id.
            out.lesson = parseLessonId(args[++i]);
            if (!out.lesson) {
                err << "kv2tool journal: bad lesson id " << args[i] << '\n';
                return std::nullopt;
            }
        } else if (out.path.isEmpty() && !arg.startsWith(u"--")) {
            out.path = arg;
        } else {
            err << "kv2tool journal: unexpected argument " << arg << '\n';
            return std::nullopt;
        }
    }
    if (out.path.isEmpty()) {
        // The usage text comes from journalCommand itself, so this message and the command's help
        // show the same synopsis.
        err << "usage: kv2tool journal " << journalCommand().usage << '\n';
        return std::nullopt;
    }
    // Checked after the loop, so the two options are refused together in either order.
    if (out.lesson && out.lessons) {
        err << "kv2tool journal: --lesson and --lessons go apart\n";
        return std::nullopt;
    }
    return out;
}

QString lessonJson(const Server::LessonInfo& lesson)
{
    // A running lesson has an invalid end and is written as null, e.g. {"id": 4, "start": "…",
    // "end": null, "title": "…", "events": 12}.
    return QStringLiteral("{\"id\": ") + QString::number(lesson.id) +
           QStringLiteral(", \"start\": ") + jsonText(isoTime(lesson.start)) +
           QStringLiteral(", \"end\": ") +
           (lesson.end.isValid() ? jsonText(isoTime(lesson.end)) : QStringLiteral("null")) +
           QStringLiteral(", \"title\": ") + jsonText(lesson.title) +
           QStringLiteral(", \"events\": ") + QString::number(lesson.eventCount) + u'}';
}

void printLessons(const QList<Server::LessonInfo>& lessons, bool json, QTextStream& out)
{
    if (json) {
        out << '[';
        for (qsizetype i = 0; i < lessons.size(); ++i)
            out << (i > 0 ? ",\n" : "") << lessonJson(lessons[i]);
        out << "]\n";
        return;
    }
    out << "id\tstart\tend\ttitle\tevents\n";
    for (const Server::LessonInfo& lesson : lessons)
        out << lesson.id << '\t' << localTime(lesson.start) << '\t' << localTime(lesson.end) << '\t'
            << cellText(lesson.title) << '\t' << lesson.eventCount << '\n';
}

// The rows in the table's order, a row's cells as the table shows them.
void printTable(const SessionTableModel& model, QTextStream& out)
{
    QStringList header;
    // The text header uses headerData, while the JSON keys in printTableJson use builtInHeader.
    for (int c = 0; c < SessionTableModel::ColumnCount; ++c)
        header << model.headerData(c, Qt::Horizontal).toString();
    out << header.join(u'\t') << '\n';
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < SessionTableModel::ColumnCount; ++c)
            cells << cellText(model.data(model.index(r, c)).toString());
        out << cells.join(u'\t') << '\n';
    }
}

// {"lesson": {...}, "replayed": N, "refused": N, "rows": [...]}, a row a
// line, its cells keyed by the built-in headers in column order, then
// "state" and "reports".
void printTableJson(const Server::LessonInfo& lesson, const Replay& replay,
                    const SessionTableModel& model, QTextStream& out)
{
    out << "{\"lesson\": " << lessonJson(lesson) << ", \"replayed\": " << replay.events
        << ", \"refused\": " << replay.refused << ", \"rows\": [";
    for (int r = 0; r < model.rowCount(); ++r) {
        // The first row starts on a new line after "[", each later one after ",".
        QString row = r > 0 ? QStringLiteral(",\n{") : QStringLiteral("\n{");
        for (int c = 0; c < SessionTableModel::ColumnCount; ++c)
            row += jsonText(SessionTableModel::builtInHeader(c)) + QStringLiteral(": ") +
                   jsonText(model.data(model.index(r, c)).toString()) + QStringLiteral(", ");
        // The session behind row r supplies the state and the count of its details, which are
        // appended after the column cells.
        const Statistics::TSession& session = *model.session(r);
        row += QStringLiteral("\"state\": ") + QString::number(session.State) +
               QStringLiteral(", \"reports\": ") + QString::number(session.Details.size()) + u'}';
        out << row;
    }
    out << "]}\n";
}

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const std::optional<Arguments> arguments = parse(args, err);
    if (!arguments)
        return JournalBadArguments;
    // openJournal has already written the reason to ERR.
    const auto reader = openJournal(QStringLiteral("journal"), arguments->path, err);
    if (!reader)
        return JournalUnreadable;
    // Reading lessons or events can throw Foundation::Error after the file opened; the handler
    // below reports it as unreadable, like a failed open.
    try {
        if (arguments->lessons) {
            // With --lessons no lesson is looked up or replayed; --json only chooses the format.
            printLessons(reader->lessons(), arguments->json, out);
            return JournalOk;
        }
        const std::optional<Server::LessonInfo> lesson =
            arguments->lesson ? findLesson(*reader, *arguments->lesson) : reader->latestLesson();
        if (!lesson) {
            err << "kv2tool journal: " << arguments->path << ": "
                << (arguments->lesson ? QStringLiteral("no lesson %1").arg(*arguments->lesson)
                                      : QStringLiteral("the journal holds no lessons"))
                << '\n';
            return JournalNoLesson;
        }
        Statistics::SessionBook book;
        const Replay replay = replayLesson(*reader, lesson->id, book);
        // Refused events only give a warning: the table is still printed and the status stays
        // JournalOk.
        if (replay.refused > 0)
            err << "kv2tool journal: lesson " << lesson->id << ": " << replay.refused << " of "
                << replay.events << " events could not be replayed\n";
        // The model is built over the replayed book, so its rows and cells come from the same code
        // the server's table uses.
        const SessionTableModel model(book);
        if (arguments->json)
            printTableJson(*lesson, replay, model, out);
        else
            printTable(model, out);
    } catch (const Foundation::Error& e) {
        err << "kv2tool journal: " << failureLine(arguments->path, e.message()) << '\n';
        return JournalUnreadable;
    }
    return JournalOk;
}

} // namespace

Command journalCommand()
{
    return {"journal", "DB [--lesson ID | --lessons] [--json]", run,
            "Prints a lesson of the server's journal, the latest by default, as the\n"
            "server's table shows it: the header, then a row a work, cells separated by\n"
            "tabs. --json prints the lesson and its rows, each keyed by the column\n"
            "headers, with its state (0 running, 1 completed, 2 broken off) and count\n"
            "of reports. --lessons lists the lessons: id, start, end (empty while\n"
            "running), title and count of events.\n"
            "Exit status: 0 done; 1 the file is missing, is not a lesson journal, was\n"
            "written by a newer program or failed while read; 2 bad arguments; 3 no such\n"
            "lesson, or the journal holds none."};
}

} // namespace Tool
