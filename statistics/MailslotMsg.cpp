/*
 * Packs four texts into a message's bytes and unpacks them again, each text in code page 866
 * followed by one zero byte.
 */
#include "MailslotMsg.h"

#include <foundation/Codec.h>
#include <foundation/DateTime.h>

namespace Statistics {

TMailslotMsg::TMailslotMsg(qsizetype size) : Data(size, '\0'), Received(Foundation::DateTime::now())
{}

void TMailslotMsg::SetStrings(const QString& a, const QString& b, const QString& c,
                              const QString& d)
{
    QByteArray out;
    for (const QString* text : {&a, &b, &c, &d}) {
        // Cutting at the first zero character keeps one text from splitting into two when read
        // back.
        const qsizetype zero = text->indexOf(QChar(u'\0'));
        out.append(Foundation::Codec::toCp866(zero < 0 ? *text : text->left(zero)));
        out.append('\0');
    }
    Data = out;
}

std::array<QString, 4> TMailslotMsg::GetStrings() const
{
    std::array<QString, 4> out;
    qsizetype pos = 0;
    for (QString& text : out) {
        if (pos >= Data.size())
            break;
        qsizetype end = Data.indexOf('\0', pos);
        if (end < 0)
            end = Data.size();
        text = Foundation::Codec::fromCp866(Data.mid(pos, end - pos));
        // Past the last zero byte pos exceeds the size, so the remaining texts stay empty.
        pos = end + 1;
    }
    return out;
}

} // namespace Statistics
