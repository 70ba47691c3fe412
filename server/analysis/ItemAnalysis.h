#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace Server {

struct AnswerReport;

// What the analysis shows of one question, over the works in scope.
struct QuestionStats
{
    struct Variant
    {
        QString text;
        bool right = false;
        // The answers that chose it, and their share of all answers, in
        // percent.
        qsizetype chosen = 0;
        double share = 0;
    };

    QString topics;
    QString text;
    // In the order of their texts.
    QList<Variant> variants;
    qsizetype answered = 0;
    // The mean points of the answers, in percent of the most an answer
    // gets (1).
    double facility = 0;
    // The answers that chose every right variant and no wrong one, in
    // percent.
    double whollyRight = 0;
    // The Pearson correlation between an answer's points and the points of
    // the rest of its work; none below DiscriminationFrom answers, or while
    // either side is the same in every answer.
    std::optional<double> discrimination;
};

// The item analysis of a lesson: the answer reports of its works read back
// into questions, and for each question how many answered it, how hard it
// was, how well it told the stronger pupils from the weaker, and how often
// each variant was chosen.
//
// It is fed work by work, as the server endpoint's sessions go: a session
// opened with its topics, then its reports one at a time. The caller numbers
// the sessions (the endpoint's rows). A question is its session's topics, its
// text and its variants with their right marks, the order of the variants
// not counting, since stations shuffle them; pictures are not reported, so
// questions that differ only in their picture are one. The right marks
// count because a topic corrected between works scores its answers anew,
// and the two sets of points do not compare.
//
// Each question keeps the sums its figures are made from over the works in
// scope, so a report costs the update of its own question and of the
// questions answered before it in the same work (their rest of the work
// grew), and the figures are read at any moment without going through the
// reports again.
class ItemAnalysis
{
public:
    static constexpr qsizetype DiscriminationFrom = 5;

    // Opens SESSION with the topics its questions belong to. A session
    // opened already stays as it is.
    void openSession(qsizetype session, const QString& topics);
    // Reads one report of SESSION and counts its answer in; false, and the
    // report counted as unreadable, when it is not in the report format (see
    // readAnswerReport). A report of a session never opened is ignored.
    bool addReport(qsizetype session, QStringView details);
    // The reports given for SESSION so far, read or not.
    qsizetype reportCount(qsizetype session) const;

    // The works the figures are made of: the given sessions, or every
    // session (nullopt, at first). Sessions opened later count when they
    // are in the set.
    void setScope(std::optional<QSet<qsizetype>> sessions);

    // The questions answered in scope, hardest (lowest facility) first;
    // questions equally hard in the order they were first answered.
    QList<QuestionStats> questions() const;
    // The reports in scope that could not be read.
    qsizetype unreadable() const { return m_unreadable; }

private:
    struct QuestionKey
    {
        QString topics;
        QString text;
        // Text and right mark, sorted.
        QList<std::pair<QString, bool>> variants;

        bool operator==(const QuestionKey&) const = default;
        friend size_t qHash(const QuestionKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.topics, key.text,
                              qHashRange(key.variants.begin(), key.variants.end()));
        }
    };
    // A question's counts and sums over its answers in scope: of the
    // answer's points x, and of the points t of the whole work the answer
    // belongs to (the rest of the work is t - x).
    struct Tally
    {
        qsizetype answered = 0;
        qsizetype whollyRight = 0;
        double sumX = 0;
        double sumXX = 0;
        double sumT = 0;
        double sumTT = 0;
        double sumTX = 0;
        // By variant, in the key's order.
        std::vector<qsizetype> chosen;
    };
    struct Question
    {
        QuestionKey key;
        Tally tally;
    };
    struct Answer
    {
        qsizetype question;
        double points;
        bool whollyRight;
        // By variant, in the question key's order.
        std::vector<bool> chosen;
    };
    struct Session
    {
        QString topics;
        bool inScope = true;
        qsizetype reports = 0;
        qsizetype unreadable = 0;
        // The points of the answers read.
        double total = 0;
        std::vector<Answer> answers;
    };

    Answer answerOf(const QString& topics, const AnswerReport& report);
    void countIn(const Answer& answer, double total);
    // The work of ANSWER, counted in at FROM points, now has TO.
    void retotal(const Answer& answer, double from, double to);

    std::vector<Question> m_questions;
    QHash<QuestionKey, qsizetype> m_questionIndex;
    QHash<qsizetype, Session> m_sessions;
    std::optional<QSet<qsizetype>> m_scope;
    qsizetype m_unreadable = 0;
};

} // namespace Server
