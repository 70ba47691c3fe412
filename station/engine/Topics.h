#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Station {

// One topic of the station's folder: its file name without folder (a test
// source ".QST" or a compressed question file ".QSZ") and its title.
struct Topic
{
    QString FileName;
    QString Title;

    bool isSource() const { return FileName.endsWith(u'T', Qt::CaseInsensitive); }
};

// The topic list of a program folder: the test sources by name, then the
// compressed question files by name, leaving out a compressed file whose
// source is listed (the source is compiled into it at Start). Titles come
// from the [Files] section of the topic titles file "WHOISWHO.INI"; a topic
// without one is titled by its file name without the extension.
QList<Topic> listTopics(const QString& folder);

// The titles of TOPICS joined by ";".
QString topicsText(const QList<Topic>& topics);

} // namespace Station
