#pragma once

#include "KeyboardHold.h"
#include "ScreenSaverInhibitor.h"

#include <station/engine/StationWork.h>
#include <station/engine/TestFrontEnd.h>
#include <widgets/WindowNotices.h>

#include <QDialog>
#include <QList>
#include <QSize>

#include <memory>

class QTimer;

namespace Ui {
class FrmMain;
}

namespace Widgets {
class TLanguage;
}

namespace Questions {
class TQuestion;
}

namespace Station {

class AnswerRow;

// The test window: the screen on which a pupil does one work. It owns the
// work (engine, result recorder and live reporter), feeds the engine the
// Next button, clicks and keys on the answer rows, the confirmed Esc and a
// one-second tick while it is the active window, and renders what the
// engine tells it (question text and picture, answer rows with their marks
// and review signs, the countdowns, the mark, Next offered) along with the
// date, clock and question number. It decides nothing about the work
// itself.
//
// Beyond the mouse, the keys 1 to 9 toggle the row of that number, Space
// toggles the focused row, Enter presses Next while it is offered, and Tab
// moves between the rows and Next.
class TFrmMain : public QDialog, public TestFrontEnd
{
    Q_OBJECT

public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Takes the work that was created with this window as its front end:
    // the caption and placement follow its mode, and its options hide
    // indicators. The work starts when the window is first shown.
    void setWork(std::unique_ptr<StationWork> work);
    StationWork* work() const { return m_work.get(); }

    // The screen size that the text size and the picture sizes follow; by
    // default that of the screen the window is on.
    void setScreenSize(const QSize& size);
    QSize screenSize() const { return m_screenSize; }
    bool pictureEnlarged() const { return m_enlarged; }

    // TestFrontEnd
    void showQuestion(int number, int planned, const Questions::TQuestion& question) override;
    void showWork(const WorkView& view) override;
    void stopTicking() override;
    void showSummary(const QString& text) override;
    bool AskYesNo(const QString& question) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    TTestSession& session() const { return m_work->session(); }

    void startWork();
    void tick();
    void nextClicked();
    void toggle(int index);
    bool confirmClose();
    void holdKeyboard();
    bool pageKey(QKeyEvent* event);

    void render();
    void showQuestionNumber();
    void showPicture(const Questions::TQuestion& question);
    void applyPictureSize();
    void applyAreaSizes();
    void layoutRows();
    void applyTextSize();
    void applyWorkTexts();
    void placeReviewFaces();
    void updateClock();

    std::unique_ptr<Ui::FrmMain> m_ui;
    Widgets::TLanguage* m_lang;
    QTimer* m_timer;
    KeyboardHold* m_keyboard;
    ScreenSaverInhibitor m_screenSaver;
    // What the server sends during the work; outlives the work's endpoint.
    Widgets::WindowNotices m_notices;
    std::unique_ptr<StationWork> m_work;

    QList<AnswerRow*> m_rows;
    QSize m_screenSize;
    bool m_enlarged = false;
    int m_questHeight = 143; // of the question area, kept until changed
    int m_pictureWidth = 0;  // the client width of the picture box
    int m_shownQuestion = 0; // the number of the question whose rows are built
    int m_plannedCount = 0;
    WorkView m_view; // what the engine last asked to show
    bool m_started = false;
    bool m_ended = false; // the work's end began: no tick any more
    bool m_escapePressed = false;
};

} // namespace Station
