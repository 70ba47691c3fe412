/*
 * Draws one row per question variant and keeps a matching accessible description and tooltips.
 * Every geometry query (painting, hit testing, tooltips, height for width) calls layoutRows again
 * instead of caching, so each answer matches the current width and variants. setVariants and
 * setWords both rebuild the description through describe, which also supplies the tooltip text.
 */
#include "VariantBars.h"

#include <server/analysis/AnalysisModel.h>
#include <widgets/MessageBoxes.h>

#include <QAccessible>
#include <QHelpEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace Server {
namespace {

// Pixel spacing. ColumnGap is counted inside the mark and percent column widths, and is added once
// more after the text column.
constexpr int Margin = 4;
constexpr int RowGap = 4;
constexpr int ColumnGap = 8;
// A question's text may run to thousands of characters in a hostile
// report; what is drawn stops well before that.
constexpr qsizetype MaxShownCharacters = 300;

const QString Tick = QStringLiteral("✓");

QString percentText(double share)
{
    // The no-break space keeps the number and its percent sign on one line.
    return AnalysisModel::formatPercent(share) + QStringLiteral("\u00a0%");
}

// Shares are percents and are clamped to 0..100, and NaN or infinity count as 0. For example, a
// 200-pixel track at 37.5 gets lround(75) = 75 pixels.
QRect barWithin(QRect track, double share)
{
    if (track.isEmpty())
        return {};
    if (!std::isfinite(share))
        share = 0;
    track.setWidth(int(std::lround(track.width() * std::clamp(share, 0.0, 100.0) / 100)));
    return track;
}

} // namespace

VariantBars::VariantBars(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Installs the built-in words. With no variants the description stays empty, so no
    // accessibility event is sent.
    setWords({}, {});
}

const QColor& VariantBars::rightColor()
{
    // A function-local static is built once on the first call, so the returned reference stays
    // valid.
    static const QColor color(0x2e, 0x7d, 0x32);
    return color;
}

const QColor& VariantBars::wrongColor()
{
    static const QColor color(0xc6, 0x28, 0x28);
    return color;
}

void VariantBars::setVariants(const QList<QuestionStats::Variant>& variants)
{
    m_variants = variants;
    updateDescription();
    // heightForWidth depends on the variants, so the layout must be asked again as well as
    // repainted.
    updateGeometry();
    update();
}

void VariantBars::setWords(const QString& right, const QString& wrong)
{
    m_rightWord = right.isEmpty() ? QStringLiteral("верный") : right;
    m_wrongWord = wrong.isEmpty() ? QStringLiteral("неверный") : wrong;
    // The words affect only the description and tooltips, not the layout, so no geometry update or
    // repaint is needed.
    updateDescription();
}

QString VariantBars::describe(int row) const
{
    if (row < 0 || row >= int(m_variants.size()))
        return {};
    const QuestionStats::Variant& v = m_variants[row];
    return QStringLiteral("%1 — %2, %3")
        .arg(v.text, v.right ? m_rightWord : m_wrongWord, percentText(v.share));
}

void VariantBars::updateDescription()
{
    QStringList rows;
    for (int row = 0; row < int(m_variants.size()); ++row)
        rows << describe(row);
    const QString description = rows.join(u'\n');
    // Equal text sends no DescriptionChanged event, so repeated equal updates stay silent for
    // assistive technology.
    if (description == accessibleDescription())
        return;
    setAccessibleDescription(description);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

QString VariantBars::shownText(const QString& text)
{
    if (text.size() <= MaxShownCharacters)
        return text;
    // A 1000-character text becomes its first 300 characters plus an ellipsis.
    return text.left(MaxShownCharacters) + QStringLiteral("…");
}

QFont VariantBars::textFont(bool right) const
{
    QFont f = font();
    f.setBold(right);
    return f;
}

QList<VariantBars::RowGeometry> VariantBars::layoutRows(int width) const
{
    const QFontMetrics plain(font());
    const QFontMetrics bold(textFont(true));
    // The tick is measured in bold because right variants are drawn in bold. The percent column is
    // sized for the widest value, 100.
    const int markWidth = bold.horizontalAdvance(Tick) + ColumnGap;
    const int percentWidth = plain.horizontalAdvance(percentText(100)) + ColumnGap;
    const int free = std::max(0, width - 2 * Margin - markWidth - percentWidth - ColumnGap);
    // The texts get a little under half of the room, the bars the rest:
    // the bars are what the eye compares.
    const int textWidth = std::max(60, free * 45 / 100);
    // With floors of 60 and 40, a narrow widget keeps the columns at these widths instead of
    // shrinking them. For example, width 480 with an 18-pixel mark and a 58-pixel percent column
    // gives free = 388, text = 174 and track = 214.
    const int trackWidth = std::max(40, free - textWidth);
    const int barHeight = plain.height();

    QList<RowGeometry> rows;
    rows.reserve(m_variants.size());
    int y = Margin;
    for (const QuestionStats::Variant& v : m_variants) {
        const QFontMetrics metrics(v.right ? bold : plain);
        // The text is measured in the same font, width and cut as paintEvent draws it, with a huge
        // height so wrapping is never limited.
        const int textHeight =
            metrics
                .boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::AlignLeft | Qt::TextWordWrap,
                              shownText(v.text))
                .height();
        // Each row is at least one bar tall, plus 6 pixels of padding.
        const int height = std::max(textHeight, barHeight) + 6;
        RowGeometry g;
        g.row = QRect(Margin, y, width - 2 * Margin, height);
        int x = Margin;
        g.mark = QRect(x, y, markWidth, height);
        x += markWidth;
        g.text = QRect(x, y, textWidth, height);
        x += textWidth + ColumnGap;
        g.track = QRect(x, y + (height - barHeight) / 2, trackWidth, barHeight);
        x += trackWidth;
        g.percent = QRect(x, y, percentWidth, height);
        rows.append(g);
        y += height + RowGap;
    }
    return rows;
}

QRect VariantBars::trackRect(int row) const
{
    const QList<RowGeometry> rows = layoutRows(width());
    return row >= 0 && row < int(rows.size()) ? rows[row].track : QRect();
}

QRect VariantBars::barRect(int row) const
{
    const QRect track = trackRect(row);
    // An out-of-range row gets an empty track, which keeps the m_variants index in bounds, since
    // layoutRows gives one entry per variant.
    return track.isEmpty() ? QRect() : barWithin(track, m_variants[row].share);
}

int VariantBars::rowAt(QPoint point) const
{
    const QList<RowGeometry> rows = layoutRows(width());
    for (int row = 0; row < int(rows.size()); ++row) {
        // Points in the margins or in the gaps between rows give -1.
        if (rows[row].row.contains(point))
            return row;
    }
    return -1;
}

int VariantBars::heightForWidth(int width) const
{
    const QList<RowGeometry> rows = layoutRows(width);
    // bottom() is the last pixel inside the row, so +1 moves just below it before the margin is
    // added.
    return rows.isEmpty() ? 2 * Margin : rows.last().row.bottom() + 1 + Margin;
}

QSize VariantBars::sizeHint() const
{
    const int width = 480;
    return {width, heightForWidth(width)};
}

QSize VariantBars::minimumSizeHint() const
{
    // The minimum height is capped at four text lines, so a layout can squeeze the widget below
    // its full height.
    return {200, std::min(heightForWidth(200), 4 * fontMetrics().height())};
}

bool VariantBars::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Variant texts come from the stations: shown escaped, never as
        // rich text.
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        if (row < 0) {
            QToolTip::hideText();
            // Returning true in both branches keeps QWidget from showing its own tooltip. Between
            // rows the tooltip is hidden.
            event->ignore();
        } else {
            // Passing the row's rectangle hides the tooltip once the pointer leaves that row.
            QToolTip::showText(help->globalPos(),
                               Qt::convertFromPlainText(Widgets::cutForBox(describe(row))), this,
                               layoutRows(width())[row].row);
        }
        return true;
    }
    return QWidget::event(event);
}

void VariantBars::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QList<RowGeometry> rows = layoutRows(width());
    const QColor track = palette().color(QPalette::Midlight);
    const QColor text = palette().color(QPalette::WindowText);
    for (int row = 0; row < int(rows.size()); ++row) {
        const QuestionStats::Variant& v = m_variants[row];
        const RowGeometry& g = rows[row];
        painter.setFont(textFont(v.right));
        if (v.right) {
            painter.setPen(rightColor());
            // Wrong variants leave the mark column blank, so all texts still line up.
            painter.drawText(g.mark, Qt::AlignLeft | Qt::AlignVCenter, Tick);
        }
        painter.setPen(text);
        painter.drawText(g.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         shownText(v.text));
        painter.fillRect(g.track, track);
        // The full track is painted first, and the share's bar is painted over it from the left.
        painter.fillRect(barWithin(g.track, v.share), v.right ? rightColor() : wrongColor());
        // The percent is drawn in the plain font, the one percentWidth was measured with.
        painter.setFont(font());
        painter.drawText(g.percent, Qt::AlignRight | Qt::AlignVCenter, percentText(v.share));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus frame is inset by one pixel so it stays inside the widget.
        option.rect = rect().adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

} // namespace Server
