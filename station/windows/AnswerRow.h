#pragma once

#include <station/engine/TestSession.h>

#include <QFrame>
#include <QString>

class QLabel;

namespace Station {

// One answer variant of the question on show: a raised row holding, from
// the left, the review sign ANS, the selection mark SEL and the variant's
// text Answer. A click on SEL or Answer asks for a toggle; a click on ANS
// or on the row's edge does nothing. From the keyboard the row takes the
// focus with Tab and asks for a toggle with Space. For assistive
// technologies it is a check box named by its text, checked while
// selected, with the review sign as its description.
class AnswerRow : public QFrame
{
    Q_OBJECT

public:
    // The widths of ANS and SEL together: the text starts there.
    static constexpr int TextIndent = 80;
    static constexpr int SignWidth = 40;
    // The size of the review pictures; no row is lower than this plus 4.
    static constexpr int ReviewPictureSize = 32;
    static constexpr int MarkPictureSize = 24;

    AnswerRow(const QString& text, QWidget* parent);

    const QString& text() const { return m_text; }
    bool isSelected() const { return m_selected; }
    ReviewSign sign() const { return m_sign; }
    const QString& signDescription() const { return m_signDescription; }

    void setSelected(bool selected);
    // The sign shown in ANS, with the words that describe it to a screen
    // reader (none without a sign).
    void setSign(ReviewSign sign, const QString& description);

    // The height of a row WIDTH wide showing TEXT in FONT: the text's
    // height word-wrapped to the width less TextIndent, plus 20, but at
    // least the review picture's height plus 4.
    static int heightFor(const QString& text, const QFont& font, int width);
    // Sizes the row to WIDTH and the height that goes with it in its font.
    void setRowWidth(int width);

    // What a click on SEL or Answer does; also the row's accessible action.
    void requestToggle() { Q_EMIT toggleRequested(); }

Q_SIGNALS:
    void toggleRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showMark();
    QLabel* partAt(const QPoint& position) const;

    QString m_text;
    bool m_selected = false;
    ReviewSign m_sign = ReviewSign::None;
    QString m_signDescription;
    QLabel* m_ans;
    QLabel* m_sel;
    QLabel* m_answer;
    QLabel* m_pressed = nullptr; // the part a left button went down on
};

} // namespace Station
