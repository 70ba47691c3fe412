/*
 * Login-window rules for the pupil's name: when a work may start, and how each typed character is
 * capitalised or dropped.
 */
#include "LoginRules.h"

namespace Station {

bool startAllowed(const QString& name, bool anyTopicTicked)
{
    const QString trimmed = name.trimmed();
    // A name with no blank gives -1 here and fails.
    return anyTopicTicked && trimmed.size() >= 6 && trimmed.indexOf(u' ') >= 3;
}

std::optional<QChar> filterTyped(const QString& text, qsizetype caret, QChar typed)
{
    if (caret <= 0)
        return typed.toUpper();
    if (caret <= text.size() && text.at(caret - 1) == u' ') {
        if (typed == u' ')
            return std::nullopt;
        return typed.toUpper();
    }
    return typed;
}

} // namespace Station
