// Prints the questions of a compressed question file, one JSON object a line.
#include "DumpCommand.h"

#include "Json.h"

#include <questions/QuestionFile.h>
#include <questions/QuestionList.h>

#include <QTextStream>

namespace Tool {
namespace {

// The fields in the documented order: text, picture, answers.
QString questionJson(const Questions::TQuestion& question)
{
    // A picture is given only as its class name and its size in bytes, never its data; a question
    // without a picture gets null.
    QString line =
        QStringLiteral("{\"text\": ") + jsonText(question.Text) + QStringLiteral(", \"picture\": ");
    if (question.Picture) {
        line += QStringLiteral("{\"class\": ") + jsonText(question.Picture->ClassName) +
                QStringLiteral(", \"bytes\": ") + QString::number(question.Picture->Data.size()) +
                u'}';
    } else {
        line += QStringLiteral("null");
    }
    line += QStringLiteral(", \"answers\": [");
    // Answers are separated by ", ", and each answer's rightness comes from isRight() as a JSON
    // boolean.
    for (qsizetype i = 0; i < question.Answers.size(); ++i) {
        const auto& answer = question.Answers[i];
        if (i > 0)
            line += QStringLiteral(", ");
        line += QStringLiteral("{\"text\": ") + jsonText(answer.Text) +
                QStringLiteral(", \"right\": ") +
                (answer.isRight() ? QStringLiteral("true") : QStringLiteral("false")) + u'}';
    }
    return line + QStringLiteral("]}");
}

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Exactly one argument, the file, is taken; anything else prints the usage line and gives
    // status 2.
    if (args.size() != 1) {
        err << "usage: kv2tool dump " << dumpCommand().usage << '\n';
        return 2;
    }
    Questions::TQuestionList list;
    const Questions::QuestionFileRead read = Questions::readQuestionFile(args.front(), list);
    // The questions are printed before the result of the read is checked, so a damaged file still
    // yields every question read before the damage.
    for (int i = 0; i < list.Count(); ++i)
        out << questionJson(*list.GetQuestion(i)) << '\n';
    // A file that could not be opened gives status 1; one that opened but stopped partway gives
    // status 2, after the lines already printed.
    if (!read.opened) {
        err << "kv2tool dump: " << read.error << '\n';
        return 1;
    }
    if (!read.complete) {
        err << "kv2tool dump: reading stopped: " << read.error << '\n';
        return 2;
    }
    return 0;
}

} // namespace

Command dumpCommand()
{
    return {"dump", "FILE", run,
            "Prints the questions of a compressed question file, one JSON object a\n"
            "line. Exit status 2 when reading stopped at damage."};
}

} // namespace Tool
