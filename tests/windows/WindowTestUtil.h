#pragma once

#include <foundation/Locale.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

// Helpers shared by the window tests.
namespace WindowTest {

// A fresh program folder (KVILANT_HOME) for the program "Kvilant2", and
// the Russian locale, so that no language file is found unless a test
// writes one; both are restored when it goes.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QString& abbreviation = QStringLiteral("RUS"))
        : m_savedLocale(Foundation::Locale::current())
    {
        qputenv("KVILANT_HOME", m_dir.path().toUtf8());
        QCoreApplication::setApplicationName(QStringLiteral("Kvilant2"));
        Foundation::Locale locale = m_savedLocale;
        locale.languageAbbreviation = abbreviation;
        Foundation::Locale::setCurrent(locale);
    }
    ~ProgramFolder()
    {
        qunsetenv("KVILANT_HOME");
        Foundation::Locale::setCurrent(m_savedLocale);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes a language file (UTF-8 text) beside the program.
    void write(const QString& name, const QString& text) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

private:
    QTemporaryDir m_dir;
    Foundation::Locale m_savedLocale;
};

// Texts that look like HTML, as a datagram, a file or a pupil may bring
// them, with a picture file of the test's own that rich text would load.
// opened() tells whether anything opened that file since the texts were
// made (inotify).
class HostileTexts
{
public:
    HostileTexts() : m_picture(m_dir.filePath(QStringLiteral("loaded.png")))
    {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(m_picture));
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(m_watch >= 0);
        QVERIFY(inotify_add_watch(m_watch, QFile::encodeName(m_picture).constData(), IN_OPEN) >= 0);
    }
    ~HostileTexts() { ::close(m_watch); }
    HostileTexts(const HostileTexts&) = delete;
    HostileTexts& operator=(const HostileTexts&) = delete;

    QString bold() const { return QStringLiteral("<b>x</b>"); }
    QString image() const { return QStringLiteral("<img src=\"%1\">").arg(m_picture); }
    QStringList all() const { return {bold(), image()}; }

    bool opened() const
    {
        char events[4096];
        if (::read(m_watch, events, sizeof events) > 0)
            m_opened = true;
        return m_opened;
    }

private:
    QTemporaryDir m_dir;
    QString m_picture;
    int m_watch = -1;
    mutable bool m_opened = false;
};

// Runs ACT on the modal window once one is open; for answering boxes that
// a call opens and waits on.
inline void whenModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// What a save-file dialog showed before it was answered.
struct SaveDialogSeen
{
    QString title;
    QStringList filters;
};

// Answers the next save-file dialog with PATH, and with Yes the question
// whether to overwrite it when OVERWRITES (the file exists); records what
// the dialog showed. The answer is given again every 50 ms while the dialog
// stays open and in front: Qt's own dialog reads its folder in a thread of
// its own and may take an answer given meanwhile for the folder alone.
inline void answerSaveDialog(const QString& path, SaveDialogSeen& seen, bool overwrites = false)
{
    whenModal([path, &seen, overwrites](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        seen = {dialog->windowTitle(), dialog->nameFilters()};
        // The overwrite question is asked inside the dialog's accept, a box
        // of the dialog's own; it may not be the active modal widget yet
        // when it shows.
        const auto accepting = std::make_shared<bool>(false);
        const auto answer = [dialog, path, overwrites, accepting] {
            for (QMessageBox* question : dialog->findChildren<QMessageBox*>()) {
                if (question->isVisible()) {
                    if (overwrites)
                        question->button(QMessageBox::Yes)->click();
                    return;
                }
            }
            if (*accepting || QApplication::activeModalWidget() != dialog)
                return;
            *accepting = true;
            // Typed into the name field, as a user would: selectFile's name
            // is lost when the folder's model reads the folder after it.
            const QFileInfo file(path);
            dialog->setDirectory(file.absolutePath());
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(file.fileName());
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            *accepting = false;
        };
        auto* again = new QTimer(dialog);
        again->setInterval(50);
        QObject::connect(again, &QTimer::timeout, dialog, answer);
        again->start();
        QMetaObject::invokeMethod(dialog, answer, Qt::QueuedConnection);
    });
}

// The accessible names of the shown descendants of WINDOW with ROLE, in
// the order the accessibility tree gives them.
inline QStringList accessibleNames(QWidget* window, QAccessible::Role role)
{
    QStringList names;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child || child->state().invisible)
                continue;
            if (child->role() == role)
                names << child->text(QAccessible::Name);
            walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return names;
}

} // namespace WindowTest
