// Records events into the journal at PATH as a server would, about two a
// millisecond, until it is killed (or a minute has passed). It prints the
// lesson's id, then now and then the number of the last event recorded
// and the time it printed that, so that a test which kills it knows which
// events were recorded more than a second before the kill.
//
//   journal_probe PATH
#include "ProbeEvents.h"

#include <server/journal/LessonJournal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: journal_probe PATH\n");
        return 2;
    }
    Server::LessonJournal journal(QString::fromLocal8Bit(argv[1]), 0);
    if (!journal.isOpen()) {
        std::fputs(journal.opening().reason.toLocal8Bit().append('\n').constData(), stderr);
        return 1;
    }
    std::printf("lesson %lld\n", journal.beginLesson(QStringLiteral("probe")));
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    qint64 lastPrinted = -1000;
    for (quint32 n = 0; clock.elapsed() < 60'000; ++n) {
        Server::JournalEvent event;
        event.kind = Server::JournalEvent::Kind::Updated;
        event.computer = QStringLiteral("PROBE");
        event.sessionId = n;
        event.payload = probePayload(n);
        journal.record(std::move(event));
        if (clock.elapsed() - lastPrinted >= 20) {
            lastPrinted = clock.elapsed();
            std::printf("recorded %u %lld\n", n, QDateTime::currentMSecsSinceEpoch());
            std::fflush(stdout);
        }
        QThread::usleep(500);
    }
    return 0;
}
