#include "Codec.h"

#include <algorithm>
#include <array>
#include <iconv.h>
#include <vector>

namespace Foundation::Codec {
namespace {

// A single-byte code page as two tables, built once from the C library's
// iconv so that the mapping itself comes from a maintained source. Bytes the
// code page leaves undefined map to the control character of the same value,
// so any byte sequence survives a round trip.
class SingleByteTable
{
public:
    explicit SingleByteTable(const char* iconvName)
    {
        iconv_t cd = iconv_open("UTF-16LE", iconvName);
        for (int b = 0; b < 256; ++b) {
            char16_t unit = char16_t(b);
            if (b >= 0x80 && cd != iconv_t(-1)) {
                char in = char(b);
                char out[4];
                char* inPtr = &in;
                char* outPtr = out;
                size_t inLeft = 1;
                size_t outLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 2) {
                    unit = char16_t(uchar(out[0]) | uchar(out[1]) << 8);
                }
            }
            m_toUnicode[b] = unit;
            if (m_fromUnicode[unit] == 0)
                m_fromUnicode[unit] = uchar(b);
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }

    QByteArray encode(const QString& text) const
    {
        QByteArray out(text.size(), Qt::Uninitialized);
        char* dst = out.data();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u < 0x80) {
                *dst++ = char(u);
                continue;
            }
            // A character beyond the 16-bit range is one character in two
            // UTF-16 units, and no single-byte code page holds it.
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
                *dst++ = '?';
                continue;
            }
            const uchar b = m_fromUnicode[u];
            *dst++ = b == 0 ? '?' : char(b);
        }
        out.truncate(dst - out.constData());
        return out;
    }

    QString decode(const QByteArray& bytes) const
    {
        QString out(bytes.size(), Qt::Uninitialized);
        QChar* dst = out.data();
        for (char b : bytes)
            *dst++ = QChar(m_toUnicode[uchar(b)]);
        return out;
    }

private:
    std::array<char16_t, 256> m_toUnicode{};
    // Every UTF-16 unit's byte, 0 for none: the bytes from 0x80 up, the only
    // ones looked up here, are never 0. A flat table, because compiling a
    // topic encodes every character of it.
    std::vector<uchar> m_fromUnicode = std::vector<uchar>(0x10000, 0);
};

const SingleByteTable& cp1251()
{
    static const SingleByteTable table("CP1251");
    return table;
}

const SingleByteTable& cp866()
{
    static const SingleByteTable table("CP866");
    return table;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const uchar b = *p++;
        if (b < 0x80)
            continue;
        int more = 0;
        char32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        p += more;
        if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
    }
    return true;
}

} // namespace

QByteArray toCp1251(const QString& text)
{
    return cp1251().encode(text);
}
QString fromCp1251(const QByteArray& bytes)
{
    return cp1251().decode(bytes);
}
QByteArray toCp866(const QString& text)
{
    return cp866().encode(text);
}
QString fromCp866(const QByteArray& bytes)
{
    return cp866().decode(bytes);
}

bool looksLikeUtf8(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    const bool hasHighBytes =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
    return hasHighBytes && validUtf8(bytes);
}

QString decodeHandWritten(const QByteArray& bytes)
{
    if (!looksLikeUtf8(bytes))
        return fromCp1251(bytes);
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    return QString::fromUtf8(body);
}

} // namespace Foundation::Codec
