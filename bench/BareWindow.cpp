// The floor of a program start with a window: an application and one empty
// widget, shown, ending once its first frame is painted, exactly as the
// station does under KVILANT_EXIT_WHEN_SHOWN=1. bench_station_start times
// both.
//
//   bench_bare_window
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class ExitAtFirstPaint : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued: the frame is painted and flushed first.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(480, 360);
    ExitAtFirstPaint exit;
    window.installEventFilter(&exit);
    window.show();
    return QApplication::exec();
}
