/*
 * Keeps the item analysis as running sums. Each readable report becomes an Answer tied to a
 * question, found or added by its key, and that question's Tally gains the answer's points and its
 * work's total. Sessions keep their answers for two uses: a later report raises the work's total
 * and shifts the sums of earlier answers through retotal, and setScope rebuilds every tally from
 * them. questions() derives all figures from the tallies alone.
 */
#include "ItemAnalysis.h"

#include "AnswerReport.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Server {
namespace {

// Below this share of its scale a variance is the rounding of sums that
// cancel: every value was the same.
constexpr double VarianceFloor = 1e-9;

// WHOLE is never zero here, because questions() skips questions with no answers. For example, 3 of
// 8 gives 37.5.
double percent(double part, qsizetype whole)
{
    return 100 * part / double(whole);
}

} // namespace

void ItemAnalysis::openSession(qsizetype session, const QString& topics)
{
    if (m_sessions.contains(session))
        return;
    // The subscript adds a default Session, which the next two lines fill in.
    Session& s = m_sessions[session];
    s.topics = topics;
    s.inScope = !m_scope || m_scope->contains(session);
}

bool ItemAnalysis::addReport(qsizetype session, QStringView details)
{
    const auto found = m_sessions.find(session);
    if (found == m_sessions.end())
        return false;
    Session& s = *found;
    // Every report is counted, readable or not, so reportCount tells a caller how far into a
    // session's reports it has already fed.
    ++s.reports;
    const auto report = readAnswerReport(details);
    if (!report) {
        ++s.unreadable;
        if (s.inScope)
            ++m_unreadable;
        return false;
    }
    Answer answer = answerOf(s.topics, report.value());
    const double total = s.total + answer.points;
    if (s.inScope) {
        // Each earlier answer of this work was counted with the old total and now moves to the new
        // one. With answers of 0.5 and then 1, the first goes in with t = 0.5 and then moves to t
        // = 1.5.
        for (const Answer& earlier : s.answers)
            retotal(earlier, s.total, total);
        countIn(answer, total);
    }
    // The total grows even out of scope, so that a later setScope counts the session in with its
    // true total.
    s.total = total;
    s.answers.push_back(std::move(answer));
    return true;
}

qsizetype ItemAnalysis::reportCount(qsizetype session) const
{
    const auto found = m_sessions.constFind(session);
    return found == m_sessions.constEnd() ? 0 : found->reports;
}

void ItemAnalysis::setScope(std::optional<QSet<qsizetype>> sessions)
{
    m_scope = std::move(sessions);
    // Tallies are cleared but questions and keys stay, so the indices held by answers remain
    // valid. A question with no answer in the new scope keeps answered 0 and is left out of
    // questions().
    for (Question& q : m_questions)
        q.tally = {};
    m_unreadable = 0;
    for (auto s = m_sessions.begin(); s != m_sessions.end(); ++s) {
        s->inScope = !m_scope || m_scope->contains(s.key());
        if (!s->inScope)
            continue;
        m_unreadable += s->unreadable;
        for (const Answer& answer : s->answers)
            countIn(answer, s->total);
    }
}

QList<QuestionStats> ItemAnalysis::questions() const
{
    QList<QuestionStats> out;
    for (const auto& [key, q] : m_questions) {
        if (q.answered == 0)
            continue;
        QuestionStats stats;
        stats.topics = key.topics;
        stats.text = key.text;
        stats.answered = q.answered;
        for (qsizetype v = 0; v < key.variants.size(); ++v) {
            const qsizetype chosen = q.chosen[std::size_t(v)];
            stats.variants.append({key.variants[v].first, key.variants[v].second, chosen,
                                   percent(double(chosen), q.answered)});
        }
        stats.facility = percent(q.sumX, q.answered);
        stats.whollyRight = percent(double(q.whollyRight), q.answered);

        // The rest of the work y = t - x, its sums from the question's.
        const double n = double(q.answered);
        // With y = t - x: Σy = Σt - Σx, Σy² = Σt² - 2Σtx + Σx², and Σxy = Σtx - Σx².
        const double sumY = q.sumT - q.sumX;
        const double sumYY = q.sumTT - 2 * q.sumTX + q.sumXX;
        const double sumXY = q.sumTX - q.sumXX;
        const double varianceX = n * q.sumXX - q.sumX * q.sumX;
        const double varianceY = n * sumYY - sumY * sumY;
        // Each variance is a difference of two large sums. If all five answers got 0.5, then 5 ·
        // 1.25 - 2.5² cancels to zero or to rounding noise, which this floor, relative to n·Σx²,
        // takes as zero. All-zero points give 0 > 0, which fails.
        if (q.answered >= DiscriminationFrom && varianceX > VarianceFloor * n * q.sumXX &&
            varianceY > VarianceFloor * n * sumYY) {
            const double r = (n * sumXY - q.sumX * sumY) / std::sqrt(varianceX * varianceY);
            // Rounding can carry r just past ±1, and the clamp keeps it in range.
            stats.discrimination = std::clamp(r, -1.0, 1.0);
        }
        out.append(std::move(stats));
    }
    // m_questions is in order of first appearance, so the stable sort leaves equally hard
    // questions in that order.
    std::stable_sort(out.begin(), out.end(), [](const QuestionStats& a, const QuestionStats& b) {
        return a.facility < b.facility;
    });
    return out;
}

ItemAnalysis::Answer ItemAnalysis::answerOf(const QString& topics, const AnswerReport& report)
{
    // Shuffled variants come to one order by their texts; of equal texts
    // with equal marks, the chosen one first.
    std::vector<qsizetype> order(std::size_t(report.variants.size()));
    std::iota(order.begin(), order.end(), 0);
    // Sorted by text, then wrong before right (false < true), then chosen first. So two equal
    // right "Yes" variants with one chosen give chosen [true, false] in whichever order the
    // station showed them.
    std::sort(order.begin(), order.end(), [&report](qsizetype a, qsizetype b) {
        const AnswerReport::Variant& va = report.variants[a];
        const AnswerReport::Variant& vb = report.variants[b];
        if (va.text != vb.text)
            return va.text < vb.text;
        if (va.right != vb.right)
            return va.right < vb.right;
        return va.chosen > vb.chosen;
    });

    QuestionKey key{topics, report.question, {}};
    Answer answer{0, report.points, false, {}};
    bool anyRight = false;
    // Wholly right needs every variant chosen exactly as its right mark says. anyRight keeps a
    // question with no right variant from counting as wholly right when nothing is chosen.
    bool allAsRight = true;
    for (qsizetype i : order) {
        const AnswerReport::Variant& v = report.variants[i];
        key.variants.append({v.text, v.right});
        answer.chosen.push_back(v.chosen);
        anyRight = anyRight || v.right;
        allAsRight = allAsRight && v.chosen == v.right;
    }
    answer.whollyRight = anyRight && allAsRight;

    auto index = m_questionIndex.constFind(key);
    if (index == m_questionIndex.constEnd()) {
        m_questions.push_back({key, {}});
        // The key is moved only after the lookup, and the new index is the position just appended.
        index = m_questionIndex.insert(std::move(key), qsizetype(m_questions.size()) - 1);
    }
    answer.question = *index;
    return answer;
}

void ItemAnalysis::countIn(const Answer& answer, double total)
{
    Tally& q = m_questions[std::size_t(answer.question)].tally;
    const double x = answer.points;
    // Every answer of a question has the key's variants.
    q.chosen.resize(answer.chosen.size());
    ++q.answered;
    q.whollyRight += answer.whollyRight ? 1 : 0;
    q.sumX += x;
    q.sumXX += x * x;
    q.sumT += total;
    q.sumTT += total * total;
    q.sumTX += total * x;
    for (std::size_t v = 0; v < answer.chosen.size(); ++v)
        q.chosen[v] += answer.chosen[v] ? 1 : 0;
}

void ItemAnalysis::retotal(const Answer& answer, double from, double to)
{
    Tally& q = m_questions[std::size_t(answer.question)].tally;
    // Only the work's total changed, so the count and the sums of x stay. t² shifts by to² -
    // from², and t·x shifts by (to - from)·x.
    q.sumT += to - from;
    q.sumTT += to * to - from * from;
    q.sumTX += (to - from) * answer.points;
}

} // namespace Server
