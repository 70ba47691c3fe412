#pragma once

#include "Topics.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Station {

// The items of a comma text, as a quick-start file's Files value holds the
// topics' file names: items are separated by commas or blanks, an item in
// double quotes may hold both, and "" inside the quotes is one quote.
QStringList parseCommaText(const QString& text);

// NAMES as a comma text that parseCommaText reads back: joined by "," with
// no blanks; a name that is empty or holds a blank, a comma, a double quote
// or a control character goes in double quotes, its quotes doubled.
QString commaText(const QStringList& names);

// The indexes of TOPICS, in list order, that a quick-start file's Files
// value names: a topic is ticked when an item of the comma text equals its
// file name without regard to case, a test source X.QST being named by
// X.QSZ as well (the file it is compiled into) and a compressed file X.QSZ
// by X.QST.
QList<int> quickStartTicks(const QList<Topic>& topics, const QString& files);

} // namespace Station
