#pragma once

#include <foundation/Codec.h>

#include <QByteArray>
#include <QString>

// A topic as a teacher writes it, in code page 1251 with CR LF: a head, two
// lines of text, and four variants of which one or two are right. The
// compile and the question file benchmarks read the same one.
inline QByteArray generateTopicSource(int questions)
{
    QString text = QStringLiteral("Сгенерированная тема для замера\r\n");
    for (int i = 1; i <= questions; ++i) {
        text += QStringLiteral("?%1\r\nСколько будет %2 + %3?\r\nВыберите верный ответ.\r\n"
                               "+%4\r\n-%5\r\n%6%7\r\n-%8\r\n")
                    .arg(i)
                    .arg(i * 7)
                    .arg(i % 97)
                    .arg(i * 7 + i % 97)
                    .arg(i * 7 + i % 97 + 1)
                    .arg(i % 5 == 0 ? u'+' : u'-')
                    .arg(QStringLiteral("ответ номер %1").arg(i))
                    .arg(i * 3);
    }
    return Foundation::Codec::toCp1251(text);
}
