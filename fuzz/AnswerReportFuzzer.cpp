// Feeds arbitrary bytes, read as a report text arrives in a datagram (code
// page 1251), to the answer report reader and the item analysis. A report
// read must be what the station's report builder writes from what was read,
// up to the digits of its points, which lie from 0 to 1; the analysis must
// keep its figures within their ranges whatever it is given.
#include <foundation/Codec.h>
#include <server/analysis/AnswerReport.h>
#include <server/analysis/ItemAnalysis.h>
#include <station/engine/WorkTexts.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The report without its points' digits.
QStringView beforePoints(QStringView details)
{
    return details.first(details.lastIndexOf(u"Получено баллов: "));
}

void checkRange(double value, double low, double high)
{
    if (!(value >= low && value <= high))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QString details = Foundation::Codec::fromCp1251(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const auto report = Server::readAnswerReport(details);
    if (report) {
        const Server::AnswerReport& r = report.value();
        checkRange(r.points, 0, 1);
        Station::CheckedAnswer answer;
        answer.QuestionNo = r.questionNo;
        answer.QuestionText = r.question;
        answer.QuestionPoints = r.points;
        for (const Server::AnswerReport::Variant& v : r.variants)
            answer.Answers.append({v.text, v.right ? -1 : 0, v.chosen, {}});
        if (beforePoints(Station::WorkTexts::details(answer)) != beforePoints(details))
            std::abort();
    }

    // Two works given the same report twice each, then the second work
    // alone.
    Server::ItemAnalysis analysis;
    for (qsizetype session : {0, 1}) {
        analysis.openSession(session, QStringLiteral("T"));
        for (int i = 0; i < 2; ++i) {
            if (analysis.addReport(session, details) != report.ok())
                std::abort();
        }
    }
    analysis.setScope(QSet<qsizetype>{1});
    for (const Server::QuestionStats& q : analysis.questions()) {
        checkRange(q.facility, 0, 100);
        checkRange(q.whollyRight, 0, 100);
        for (const Server::QuestionStats::Variant& v : q.variants)
            checkRange(v.share, 0, 100);
        if (q.discrimination)
            checkRange(*q.discrimination, -1, 1);
    }
    if (analysis.unreadable() != (report ? 0 : 2))
        std::abort();
    return 0;
}
