#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace Station {

// The longest name a pupil can type at login.
inline constexpr int MaxNameLength = 30;

// Whether a work may start with NAME: trimmed, it has a first word of at
// least three characters followed by a blank, it is at least six characters
// long, and a topic is ticked. So "Яна Ли" may start and "Ян Ли" or a single
// word, however long, may not.
bool startAllowed(const QString& name, bool anyTopicTicked);

// What a character typed into the name becomes, TEXT being the name and
// CARET the place it is typed at: at the start it becomes a capital; right
// after a blank a blank is dropped (nullopt) and anything else becomes a
// capital; elsewhere it stays as typed. Cyrillic letters have capitals too.
std::optional<QChar> filterTyped(const QString& text, qsizetype caret, QChar typed);

} // namespace Station
