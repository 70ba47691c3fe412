// The item analysis of a large lesson: 5,000 works of 40 answers each, the
// reports made by the station's own report builder (about 200 characters),
// fed as a class room sends them, one answer of every work in turn, so each
// report also updates the questions answered before it in its work. Prints
// how long one report's update takes (aim: at most 0.1 ms), how much of it
// is reading the report, and how long reading the figures and changing the
// scope take at the end. No sockets.
//
//   bench_item_analysis [--sessions N] [--answers A]
#include <foundation/Random.h>
#include <server/analysis/AnswerReport.h>
#include <server/analysis/ItemAnalysis.h>
#include <station/engine/WorkTexts.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <time.h>
#include <vector>

using Server::ItemAnalysis;

namespace {

// Five classes, each on a topic of its own with a bank of 200 questions of
// four variants; a pupil answers ANSWERS of its topic's questions, each in
// one of four ways.
constexpr int Topics = 5;
constexpr int BankSize = 200;
constexpr int Variants = 4;
constexpr int Choices = 4;

struct Settings
{
    int sessions = 5000;
    int answers = 40;
};

Settings parse(const QStringList& args)
{
    Settings out;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == QLatin1String("--sessions"))
            out.sessions = qBound(1, value, 10000);
        else if (args[i] == QLatin1String("--answers"))
            out.answers = qBound(1, value, BankSize);
    }
    return out;
}

QString topicText(int topic)
{
    return QString::fromUtf8("Обыкновенные дроби, часть %1; Проценты").arg(topic + 1);
}

// The report of QUESTION of TOPIC answered in the way CHOICE, its variants
// in an order that depends on the choice too (stations shuffle them).
QString report(int topic, int question, int choice, int questionNo)
{
    Station::CheckedAnswer answer;
    answer.QuestionNo = questionNo;
    answer.QuestionText =
        QString::fromUtf8("Тема %1, вопрос %2: чему равна сумма дробей 3/8 и 1/4?")
            .arg(topic + 1)
            .arg(question + 1);
    for (int v = 0; v < Variants; ++v) {
        const int shown = (v + choice) % Variants;
        Station::CurrentAnswer a;
        a.Text = QString::fromUtf8("Вариант ответа %1: %2/8").arg(shown + 1).arg(shown + 4);
        a.Flag = shown == 1 ? -1 : 0;
        // Right alone, right and a wrong one, a wrong one, nothing.
        a.Selected = (shown == 1 && choice < 2) || (shown == 3 && (choice == 1 || choice == 2));
        answer.Answers.append(a);
    }
    answer.QuestionPoints = Station::answerPoints(answer.Answers);
    Foundation::Locale comma;
    comma.decimalSeparator = QStringLiteral(",");
    return Station::WorkTexts::details(answer, comma);
}

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Settings settings = parse(app.arguments());

    // Every report there can be, made beforehand: question number 1 stands
    // for all (its digits hardly change the length).
    std::vector<QString> reports;
    reports.reserve(Topics * BankSize * Choices);
    qsizetype characters = 0;
    for (int t = 0; t < Topics; ++t)
        for (int q = 0; q < BankSize; ++q)
            for (int c = 0; c < Choices; ++c) {
                reports.push_back(report(t, q, c, 1));
                characters += reports.back().size();
            }

    // Each work: its topic, and its questions as a shuffled part of the bank.
    Foundation::Random random(2024);
    std::vector<std::vector<int>> works(std::size_t(settings.sessions));
    for (auto& work : works) {
        std::vector<int> bank(BankSize);
        for (int q = 0; q < BankSize; ++q)
            bank[std::size_t(q)] = q;
        for (int i = BankSize; i > 1; --i)
            std::swap(bank[std::size_t(i - 1)], bank[std::size_t(random.below(i))]);
        bank.resize(std::size_t(settings.answers));
        work = std::move(bank);
    }

    ItemAnalysis analysis;
    for (int s = 0; s < settings.sessions; ++s)
        analysis.openSession(s, topicText(s % Topics));

    const std::size_t total = std::size_t(settings.sessions) * std::size_t(settings.answers);
    std::vector<qint64> updateNs;
    updateNs.reserve(total);
    std::vector<const QString*> fed;
    fed.reserve(total);
    qint64 longestCpuNs = 0;
    qsizetype slowCpu = 0;
    QElapsedTimer clock;
    QElapsedTimer all;
    all.start();
    for (int a = 0; a < settings.answers; ++a) {
        for (int s = 0; s < settings.sessions; ++s) {
            const int topic = s % Topics;
            const int question = works[std::size_t(s)][std::size_t(a)];
            const QString& text = reports[std::size_t((topic * BankSize + question) * Choices +
                                                      random.below(Choices))];
            fed.push_back(&text);
            const qint64 cpu = threadCpuNs();
            clock.start();
            analysis.addReport(s, text);
            updateNs.push_back(clock.nsecsElapsed());
            const qint64 cpuNs = threadCpuNs() - cpu;
            longestCpuNs = std::max(longestCpuNs, cpuNs);
            slowCpu += cpuNs > 100'000 ? 1 : 0;
        }
    }
    const qint64 allNs = all.nsecsElapsed();
    std::sort(updateNs.begin(), updateNs.end());
    const auto percentile = [&updateNs](double p) {
        return ms(updateNs[std::size_t(double(updateNs.size() - 1) * p)]);
    };

    // Reading alone, over the same reports in the same order.
    clock.start();
    qsizetype read = 0;
    for (const QString* text : fed)
        read += Server::readAnswerReport(*text).ok() ? 1 : 0;
    const qint64 readNs = clock.nsecsElapsed();

    clock.start();
    const QList<Server::QuestionStats> questions = analysis.questions();
    const qint64 figuresNs = clock.nsecsElapsed();
    QSet<qsizetype> classRoom;
    for (int s = 0; s < std::min(30, settings.sessions); ++s)
        classRoom.insert(s);
    clock.start();
    analysis.setScope(classRoom);
    const qint64 classRoomNs = clock.nsecsElapsed();
    clock.start();
    analysis.setScope(std::nullopt);
    const qint64 wholeNs = clock.nsecsElapsed();

    std::printf("sessions %d, answers %d each: %zu reports of %.0f characters on average, "
                "%zu questions, %td unreadable\n",
                settings.sessions, settings.answers, total,
                double(characters) / double(reports.size()), std::size_t(questions.size()),
                std::ptrdiff_t(analysis.unreadable()));
    std::printf("one report's update: mean %.4f ms, median %.4f ms, 99th percentile %.4f ms, "
                "longest %.4f ms (aim: at most 0.1 ms)\n",
                ms(allNs) / double(total), percentile(0.5), percentile(0.99), percentile(1));
    std::printf("updates over 0.1 ms: %td, in this thread's CPU time %td; the longest in CPU "
                "time %.4f ms\n",
                updateNs.end() - std::upper_bound(updateNs.begin(), updateNs.end(), 100'000),
                std::ptrdiff_t(slowCpu), ms(longestCpuNs));
    std::printf("reading a report alone: mean %.4f ms (%td read)\n", ms(readNs) / double(total),
                std::ptrdiff_t(read));
    std::printf("the figures of all questions, sorted: %.2f ms\n", ms(figuresNs));
    std::printf("scope to 30 works: %.2f ms; back to all works: %.2f ms\n", ms(classRoomNs),
                ms(wholeNs));
    return 0;
}
