/*
 * Reads and writes the comma text of a quick-start file's Files value, and matches its items to
 * the listed topics. What commaText writes, parseCommaText reads back as the same names.
 * quickStartTicks parses the text, folds each item to a topic key, and ticks each topic whose file
 * name folds to a key in that set.
 */
#include "QuickStart.h"

#include <QSet>

#include <algorithm>

namespace Station {
namespace {

bool isSeparatingBlank(QChar c)
{
    // Every code up to the space separates items, control characters included, so a tab or a line
    // break acts as a blank.
    return c.unicode() <= u' ';
}

// The name under which X.QST and X.QSZ are one topic: the file name
// case-folded, its last letter cut from those two extensions. A "/" marks
// the cut, as no file name holds one.
QString topicKey(const QString& fileName)
{
    QString key = fileName.toCaseFolded();
    if (key.endsWith(u".qst") || key.endsWith(u".qsz")) {
        // E.g. "Math.QST" and "math.qsz" both become "math.qs/".
        key.chop(1);
        key += u'/';
    }
    return key;
}

} // namespace

QStringList parseCommaText(const QString& text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype end = text.size();
    const auto skipBlanks = [&] {
        while (i < end && isSeparatingBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < end) {
        QString item;
        // A quoted item runs to its closing quote, and an unclosed quote takes the rest of the
        // text: "a""b" gives a"b.
        if (text[i] == u'"') {
            for (++i; i < end; ++i) {
                if (text[i] != u'"') {
                    item += text[i];
                } else if (i + 1 < end && text[i + 1] == u'"') {
                    item += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < end && !isSeparatingBlank(text[i]) && text[i] != u',')
                item += text[i++];
        }
        items.append(item);
        skipBlanks();
        // At most one comma is taken per item, so "a,,b" gives "a", "", "b": the second comma
        // begins an empty item.
        if (i < end && text[i] == u',') {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

QString commaText(const QStringList& names)
{
    QStringList items;
    for (const QString& name : names) {
        const bool quoted = name.isEmpty() || std::any_of(name.begin(), name.end(), [](QChar c) {
                                return isSeparatingBlank(c) || c == u',' || c == u'"';
                            });
        if (quoted) {
            QString doubled = name;
            doubled.replace(u'"', QStringLiteral("\"\""));
            items.append(u'"' + doubled + u'"');
        } else {
            items.append(name);
        }
    }
    return items.join(u',');
}

QList<int> quickStartTicks(const QList<Topic>& topics, const QString& files)
{
    QSet<QString> named;
    for (const QString& item : parseCommaText(files)) {
        // Empty items, as from "" or a doubled comma, tick nothing.
        if (!item.isEmpty())
            named.insert(topicKey(item));
    }
    QList<int> ticked;
    for (qsizetype i = 0; i < topics.size(); ++i) {
        if (named.contains(topicKey(topics[i].FileName)))
            ticked.append(int(i));
    }
    return ticked;
}

} // namespace Station
