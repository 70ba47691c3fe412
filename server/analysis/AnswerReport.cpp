/*
 * Parses the plain-text report a station sends with each checked answer into an AnswerReport.
 * readAnswerReport splits the text at CR LF and checks the fixed lines before and after the
 * variants by position. It reads the points through readPoints and every line between the label
 * and the closing blank line through readVariant. The first departure from the format ends in a
 * failure that names it.
 */
#include "AnswerReport.h"

#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace Server {
namespace {

using Foundation::Result;

constexpr QStringView LineBreak = u"\r\n";
constexpr QStringView QuestionLabel = u"Вопрос № ";
constexpr QStringView VariantsLabel = u"Варианты ответов:";
constexpr QStringView PointsLabel = u"Получено баллов: ";
// The blank line, the question's number, its text, a blank line and the
// variants' label before the variants; a blank line and the points after.
constexpr qsizetype LinesBefore = 6;
// The blank line and the points line that close the report. With LinesBefore this makes eight
// lines the least a report has, which is one with no variants.
constexpr qsizetype LinesAfter = 2;

Result<AnswerReport> failure(const char* message)
{
    return Result<AnswerReport>::failure(QString::fromLatin1(message));
}

// "[+] [V] text": the right mark, the chosen mark and the text.
std::optional<AnswerReport::Variant> readVariant(QStringView line)
{
    // The marks take the first eight characters, sign at 1 and mark at 5, so "[+] [V] " with an
    // empty text still passes.
    constexpr qsizetype MarksLength = 8;
    if (line.size() < MarksLength || line[0] != u'[' || line.sliced(2, 3) != u"] [" ||
        line.sliced(6, 2) != u"] ")
        return std::nullopt;
    const QChar sign = line[1];
    const QChar mark = line[5];
    if (sign != u'+' && sign != u'-')
        return std::nullopt;
    const bool right = sign == u'+';
    // A chosen mark must agree with the sign: V only on a right variant, X only on a wrong one, so
    // "[-] [V] x" fails.
    if (mark != u' ' && mark != (right ? u'V' : u'X'))
        return std::nullopt;
    return AnswerReport::Variant{line.sliced(MarksLength).toString(), right, mark != u' '};
}

// The station's "%.2g" with its decimal separator: digits, a separator and
// digits, an exponent ("1e-05") for the smallest values.
std::optional<double> readPoints(QStringView text)
{
    // Anchored to the whole text with no sign allowed, so "-0.5" or " 0.5" fails before
    // conversion.
    static const QRegularExpression number(
        QStringLiteral("\\A[0-9]+(?:[.,][0-9]+)?(?:e[-+][0-9]+)?\\z"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The comma becomes a full stop so that the C locale reads either separator: "0,75" gives
    // 0.75.
    const double points = QLocale::c().toDouble(text.toString().replace(u',', u'.'), &ok);
    // The pattern admits "1e+05" and "2.5", and the range check turns them away.
    if (!ok || !(points >= 0 && points <= 1))
        return std::nullopt;
    return points;
}

} // namespace

Result<AnswerReport> readAnswerReport(QStringView details)
{
    const QList<QStringView> lines = details.split(LineBreak);
    const qsizetype breaks = lines.size() - 1;
    // With k CR LF pairs the split gives k + 1 lines. A stray CR or LF raises one count above k:
    // "a\r\nb\n" has one break but two LFs, so it fails here.
    if (details.count(u'\r') != breaks || details.count(u'\n') != breaks)
        return failure("A line does not end with CR LF");
    if (lines.size() < LinesBefore + LinesAfter)
        return failure("The report is too short");
    // The report opens with CR LF CR LF, which leaves the first two split lines empty.
    if (!lines[0].isEmpty() || !lines[1].isEmpty() || !lines[2].startsWith(QuestionLabel))
        return failure("The report does not begin with the question's number");

    AnswerReport report;
    const QStringView number = lines[2].sliced(QuestionLabel.size());
    bool ok = false;
    report.questionNo = number.toInt(&ok);
    // Printing the number back and comparing rejects forms such as "07" or "+7" that toInt reads
    // as 7.
    if (!ok || report.questionNo < 1 || number != QString::number(report.questionNo))
        return failure("The question's number is not a whole number from 1");
    report.question = lines[3].toString();
    if (!lines[4].isEmpty() || lines[5] != VariantsLabel)
        return failure("The variants' label does not follow the question");

    // The last two lines are always the blank line and the points, so a report ending in CR LF has
    // an empty last line and fails here.
    const qsizetype after = lines.size() - LinesAfter;
    if (!lines[after].isEmpty() || !lines[after + 1].startsWith(PointsLabel))
        return failure("The points do not follow the variants");
    const auto points = readPoints(lines[after + 1].sliced(PointsLabel.size()));
    if (!points)
        return failure("The points are not a number from 0 to 1");
    report.points = *points;

    // Every line between the label and the closing blank line must be a variant; a blank line
    // among them fails readVariant.
    for (qsizetype i = LinesBefore; i < after; ++i) {
        const auto variant = readVariant(lines[i]);
        if (!variant)
            return failure("A variant's line is not \"[+|-] [V|X| ] text\"");
        report.variants.append(*variant);
    }
    return report;
}

} // namespace Server
