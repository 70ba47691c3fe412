#pragma once

#include <statistics/NoticeDisplay.h>

class QTextStream;

namespace Tool {

// Shows what a server sends by printing it: the caption line, then the text.
class ConsoleDisplay : public Statistics::NoticeDisplay
{
public:
    explicit ConsoleDisplay(QTextStream& stream) : m_stream(stream) {}

    void ShowNotice(const QString& caption, const QString& text) override;
    void showMessage(const QString& text) override;

private:
    QTextStream& m_stream;
};

} // namespace Tool
