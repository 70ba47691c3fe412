#pragma once

#include "TestUtil.h"

#include <foundation/Codec.h>

#include <QFile>
#include <QString>

namespace TestUtil {

// A station's program folder for kv2tool play in FOLDER: the topic
// MATH.QST ("Арифметика") of three questions of two variants, the first
// right, in a fixed order, a work of all three in control mode, and the
// statistics file in FOLDER itself.
inline void writeArithmeticStation(const QString& folder)
{
    writeAll(folder + QStringLiteral("/MATH.QST"),
             Foundation::Codec::toCp1251(QStringLiteral("?1\r\nДва плюс два?\r\n+4\r\n-5\r\n"
                                                        "?2\r\nТри плюс три?\r\n+6\r\n-7\r\n"
                                                        "?3\r\nПять минус один?\r\n+4\r\n-1\r\n")));
    writeAll(folder + QStringLiteral("/WHOISWHO.INI"),
             Foundation::Codec::toCp1251(QStringLiteral("[Files]\r\nMATH.QST=Арифметика\r\n")));
    writeAll(folder + QStringLiteral("/Kvilant2.ini"),
             "[Options]\r\nMixQst=0\r\nMixAns=0\r\nMode=1\r\nQstLimit=3\r\n"
             "ShowRightAnswers=0\r\nUsePath=" +
                 QFile::encodeName(folder) + "/\r\n");
}

} // namespace TestUtil
