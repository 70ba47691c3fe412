/*
 * Shows one answer variant as a framed row of three mouse-transparent labels, turning clicks,
 * Space and assistive actions into toggleRequested. The row never changes its own selection; the
 * owner sets it through setSelected. setRowWidth lays the labels out using heightFor, and setSign
 * fills ANS. Each change of selection or sign is announced to assistive technologies. The first
 * row built installs the factory that gives every AnswerRow its check-box interface.
 */
#include "AnswerRow.h"

#include "WindowPictures.h"

#include <foundation/LineEnds.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace Station {
namespace {

// QAccessibleWidget is its own action interface already.
class AnswerRowAccessible : public QAccessibleWidget
{
public:
    // The check-box role makes screen readers take the checked state from state().
    explicit AnswerRowAccessible(AnswerRow* row) : QAccessibleWidget(row, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return row()->text();
        case QAccessible::Description:
            return row()->signDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = row()->isSelected();
        return s;
    }

    // The row is one control: its pictures and text are not separate
    // objects for a screen reader.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Only toggle is listed, though doAction also accepts the press action.
    QStringList actionNames() const override { return {toggleAction()}; }
    QStringList keyBindingsForAction(const QString&) const override
    {
        return {QStringLiteral("Space")};
    }
    void doAction(const QString& name) override
    {
        if (name == toggleAction() || name == pressAction())
            row()->requestToggle();
    }

private:
    AnswerRow* row() const { return static_cast<AnswerRow*>(widget()); }
};

QAccessibleInterface* answerRowAccessible(const QString& className, QObject* object)
{
    // Answers only for AnswerRow objects; null leaves other classes to Qt's other factories.
    if (className == QLatin1String(AnswerRow::staticMetaObject.className()))
        return new AnswerRowAccessible(static_cast<AnswerRow*>(object));
    return nullptr;
}

QLabel* makePart(QWidget* row, const char* name)
{
    auto* label = new QLabel(row);
    label->setObjectName(QLatin1String(name));
    // Clicks pass through to the row, where partAt decides by geometry which part was hit.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

AnswerRow::AnswerRow(const QString& text, QWidget* parent)
    : QFrame(parent), m_text(text), m_ans(makePart(this, "ANS")), m_sel(makePart(this, "SEL")),
      m_answer(makePart(this, "Answer"))
{
    // A function-local static runs the lambda once, so the factory is installed by the first row
    // built and never again.
    static const bool installed = [] {
        QAccessible::installFactory(answerRowAccessible);
        return true;
    }();
    Q_UNUSED(installed);

    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::TabFocus);
    m_ans->setAlignment(Qt::AlignCenter);
    m_sel->setAlignment(Qt::AlignCenter);
    m_answer->setTextFormat(Qt::PlainText);
    m_answer->setWordWrap(true);
    m_answer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Line ends are converted for display only; m_text keeps the text as given, and heightFor
    // converts it the same way.
    m_answer->setText(Foundation::toLf(text));
    showMark();
}

void AnswerRow::showMark()
{
    m_sel->setPixmap(windowPicture(m_selected ? WindowPicture::Check : WindowPicture::Cross,
                                   MarkPictureSize, devicePixelRatioF()));
}

void AnswerRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    showMark();
    QAccessible::State state;
    // checked here marks which state changed, not its new value, which comes from state().
    state.checked = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
}

void AnswerRow::setSign(ReviewSign sign, const QString& description)
{
    m_sign = sign;
    m_signDescription = description;
    // No sign leaves ANS empty. RightChosen shows the ok picture, and every other sign shows the
    // no picture.
    if (sign == ReviewSign::None)
        m_ans->clear();
    else
        m_ans->setPixmap(windowPicture(sign == ReviewSign::RightChosen ? WindowPicture::SolOk
                                                                       : WindowPicture::SolNo,
                                       ReviewPictureSize, devicePixelRatioF()));
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

int AnswerRow::heightFor(const QString& text, const QFont& font, int width)
{
    // The huge height lets the text wrap to its full height, and the width stays at least 1 for
    // rows narrower than the indent.
    const QRect bounds(0, 0, qMax(1, width - TextIndent), 1 << 20);
    const int textHeight =
        QFontMetrics(font)
            .boundingRect(bounds, Qt::AlignLeft | Qt::TextWordWrap, Foundation::toLf(text))
            .height();
    const int height = textHeight + 20;
    // Text 10 high gives 30, below 32, so the row is 36; text 40 high gives 60.
    return height < ReviewPictureSize ? ReviewPictureSize + 4 : height;
}

void AnswerRow::setRowWidth(int width)
{
    const int height = heightFor(m_text, font(), width);
    const int edge = frameWidth();
    resize(width, height);
    // For width 400 with a 1-pixel frame, ANS spans x 1 to 39, SEL starts at 40 and is 40 wide,
    // and Answer starts at 80 and is 320 wide.
    m_ans->setGeometry(edge, edge, SignWidth - edge, height - 2 * edge);
    m_sel->setGeometry(SignWidth, edge, TextIndent - SignWidth, height - 2 * edge);
    m_answer->setGeometry(TextIndent, edge, qMax(0, width - TextIndent), height - 2 * edge);
}

// SEL or Answer under POSITION; nothing on ANS or on the row's edge.
QLabel* AnswerRow::partAt(const QPoint& position) const
{
    // contentsRect excludes the frame, so a press on the edge finds no part; ANS is never
    // searched.
    if (!contentsRect().contains(position))
        return nullptr;
    for (QLabel* part : {m_sel, m_answer}) {
        if (part->geometry().contains(position))
            return part;
    }
    return nullptr;
}

// A click is a press and a release of the left button on the same part.
// The second press of a double click counts as a press, so a double click
// toggles twice.
void AnswerRow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? partAt(event->position().toPoint()) : nullptr;
}

void AnswerRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void AnswerRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is cleared on every release, so a later release without a new press cannot toggle.
    QLabel* pressed = std::exchange(m_pressed, nullptr);
    if (event->button() == Qt::LeftButton && pressed &&
        pressed == partAt(event->position().toPoint()))
        requestToggle();
}

void AnswerRow::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeats are ignored, so holding Space toggles once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        requestToggle();
    else
        QFrame::keyPressEvent(event);
}

void AnswerRow::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // Repaints so the focus rectangle from paintEvent appears or disappears.
    update();
}

void AnswerRow::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}

void AnswerRow::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Drawn 3 pixels inside the row's rectangle.
    option.rect = rect().adjusted(3, 3, -3, -3);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

} // namespace Station
