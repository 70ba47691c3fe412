/*
 * Paints a bar that rises from the bottom in proportion to value over maximum, with its percentage
 * written across it. The first gauge built installs a factory that wraps each VerticalGauge in
 * GaugeAccessible, which reads the value, maximum and tooltip from the widget.
 */
#include "VerticalGauge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace Station {
namespace {

class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit GaugeAccessible(VerticalGauge* gauge)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar)
    {}

    // Screen readers reach the value through this cast; other interface types fall back to the
    // widget's.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return gauge()->toolTip();
        case QAccessible::Value:
            return QStringLiteral("%1%").arg(gauge()->percent());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QVariant currentValue() const override { return gauge()->value(); }
    // Ignored: assistive technologies cannot change the gauge.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return gauge()->maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    VerticalGauge* gauge() const { return static_cast<VerticalGauge*>(widget()); }
};

QAccessibleInterface* gaugeAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(VerticalGauge::staticMetaObject.className()))
        return new GaugeAccessible(static_cast<VerticalGauge*>(object));
    return nullptr;
}

} // namespace

VerticalGauge::VerticalGauge(QWidget* parent) : QWidget(parent)
{
    // The static's initialiser runs only once, so the factory is installed once per process.
    static const bool installed = [] {
        QAccessible::installFactory(gaugeAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

int VerticalGauge::percent() const
{
    // Widened so that value times 100 cannot overflow; a value of 50 with a maximum of 200 gives
    // 5000 / 200 = 25.
    return m_maximum > 0 ? int(qint64(m_value) * 100 / m_maximum) : 0;
}

void VerticalGauge::setRange(int maximum, int value)
{
    // For example, setRange(-5, 3) stores a maximum of 0 and a value of 0.
    maximum = qMax(0, maximum);
    value = qBound(0, value, maximum);
    // Unchanged numbers cause neither a repaint nor an accessibility event.
    if (maximum == m_maximum && value == m_value)
        return;
    m_maximum = maximum;
    m_value = value;
    update();
    QAccessibleValueChangeEvent changed(this, m_value);
    QAccessible::updateAccessibility(&changed);
}

void VerticalGauge::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void VerticalGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    // A 200-pixel gauge at 30 of 120 fills 50 pixels, rows 150 to 199.
    const int filled = m_maximum > 0 ? int(qint64(all.height()) * m_value / m_maximum) : 0;
    const QRect bar(all.left(), all.bottom() + 1 - filled, all.width(), filled);
    painter.fillRect(bar, m_color);

    // The percentage reads in the window's text colour over the empty part
    // and in a colour that stands out from the bar over the filled part.
    const QString text = QStringLiteral("%1%").arg(percent());
    // Weighted brightness of the bar colour; the default green gives about 150, so its text is
    // black.
    const double luminance =
        0.299 * m_color.red() + 0.587 * m_color.green() + 0.114 * m_color.blue();
    const QColor onBar = luminance < 128 ? QColor(Qt::white) : QColor(Qt::black);
    painter.save();
    // The text is drawn twice, each time clipped to one part, so a digit's colour changes exactly
    // at the bar's edge.
    painter.setClipRect(QRect(all.left(), all.top(), all.width(), all.height() - filled));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(all, Qt::AlignCenter, text);
    painter.restore();
    painter.setClipRect(bar);
    painter.setPen(onBar);
    painter.drawText(all, Qt::AlignCenter, text);
}

} // namespace Station
