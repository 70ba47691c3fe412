#pragma once

#include <QColor>
#include <QWidget>

namespace Station {

// An indicator drawn as a vertical bar that fills from the bottom, on the
// background of the window, with its percentage written across it. For
// assistive technologies it is a progress bar whose name is its hint.
class VerticalGauge : public QWidget
{
    Q_OBJECT

public:
    explicit VerticalGauge(QWidget* parent = nullptr);

    int maximum() const { return m_maximum; }
    int value() const { return m_value; }
    // The whole percent of the maximum that the value reaches; 0 when the
    // maximum is not positive.
    int percent() const;
    QColor color() const { return m_color; }

    // Both kept within 0 and the maximum.
    void setRange(int maximum, int value);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maximum = 100;
    int m_value = 0;
    QColor m_color = Qt::green;
};

} // namespace Station
