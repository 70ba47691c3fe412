#pragma once

#include <server/journal/JournalRecords.h>

#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class FrmLesson;
}

namespace Foundation {
class TLanguage;
}

namespace Statistics {
class SessionBook;
}

namespace Server {

class AnalysisPane;
class SessionTableModel;

// A lesson of the journal's, as the teacher looks back at it: its works
// replayed into a session book of the window's own, in the same table, with
// the same answer reports and item analysis, read-only.
class TFrmLesson : public QWidget
{
    Q_OBJECT

public:
    TFrmLesson(const LessonInfo& lesson, const std::vector<JournalEvent>& events,
               const Foundation::TLanguage& language, QWidget* parent = nullptr);
    ~TFrmLesson() override;

    SessionTableModel* sessionTable() const { return m_model; }
    // The events that could not be replayed.
    qsizetype refused() const { return m_refused; }

private:
    void showSelected();

    std::unique_ptr<Ui::FrmLesson> m_ui;
    std::unique_ptr<Statistics::SessionBook> m_book;
    SessionTableModel* m_model;
    AnalysisPane* m_analysis;
    qsizetype m_refused = 0;
};

// How a lesson is named in the list of lessons: its day, its times and its
// title.
QString lessonName(const Foundation::TLanguage& language, const LessonInfo& lesson);

} // namespace Server
