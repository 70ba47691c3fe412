/*
 * Prints what a server sends to one stream and flushes after each notice or message, so the text
 * shows at once.
 */
#include "ConsoleDisplay.h"

#include <QTextStream>

namespace Tool {

void ConsoleDisplay::ShowNotice(const QString& caption, const QString& text)
{
    m_stream << caption << '\n' << text << '\n';
    m_stream.flush();
}

void ConsoleDisplay::showMessage(const QString& text)
{
    m_stream << text << '\n';
    m_stream.flush();
}

} // namespace Tool
