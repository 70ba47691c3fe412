// Draws the pictures of the sample topics: a BMP and a JPEG with Qt, and a
// placeable WMF and an EMF written record by record, each with Cyrillic
// text. Run once; its output is kept in samples/pics.
//
//   make_sample_pictures FOLDER
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Little-endian record writer.
struct Bytes
{
    QByteArray data;
    // Keeps only the low byte, so a wider or negative value is truncated rather than refused.
    void u8(int v) { data.append(char(v & 0xFF)); }
    void u16(int v)
    {
        u8(v);
        u8(v >> 8);
    }
    // Writes the low half first. The 64-bit parameter lets values up to 0xFFFFFFFF through, and a
    // negative one comes out as two's complement: -22 gives 0xFFEA, then 0xFFFF.
    void u32(std::int64_t v)
    {
        u16(int(v & 0xFFFF));
        u16(int((v >> 16) & 0xFFFF));
    }
    // Stores the float's bit pattern, so 1.0f is written as 0x3F800000.
    void f32(float v)
    {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof v);
        u32(bits);
    }
    void raw(const QByteArray& b) { data.append(b); }
    qsizetype size() const { return data.size(); }
};

// Packs red into the low byte and blue into the third: rgb(0, 0, 128) is 0x800000, which drawWmf
// splits into the words 0 and 128.
constexpr std::int64_t rgb(int r, int g, int b)
{
    return r | g << 8 | b << 16;
}

// --- Windows metafile (placeable) -----------------------------------------

struct Wmf
{
    Bytes records;
    // The largest record in 16-bit words, which the header declares; 3 is the size of a record
    // with no parameters.
    int maxRecord = 3;
    // Objects created so far, for the header. font() counts its own; drawWmf counts the other
    // object records by hand.
    int objects = 0;

    void record(int function, std::initializer_list<int> words, const QByteArray& extra = {})
    {
        // Size in 16-bit words: 3 for the size and function fields, one per word, and the extra
        // bytes rounded up to whole words, so a 5-byte extra adds 3.
        const int size = 3 + int(words.size()) + int(extra.size() + 1) / 2;
        maxRecord = qMax(maxRecord, size);
        records.u32(size);
        records.u16(function);
        QByteArray padded = extra;
        if (padded.size() % 2)
            padded.append('\0');
        for (int w : words)
            records.u16(w);
        records.raw(padded);
    }

    // The record holds the height negated, the weight, the code page 1251 character set and the
    // face name padded to 32 bytes.
    void font(int height, int weight, const char* face)
    {
        Bytes f;
        f.u16(-height);
        f.u16(0);
        f.u16(0);
        f.u16(0);
        f.u16(weight);
        f.u8(0);
        f.u8(0);
        f.u8(0);
        f.u8(204); // RUSSIAN_CHARSET: the text bytes are code page 1251
        f.u8(0);
        f.u8(0);
        f.u8(0);
        f.u8(0);
        QByteArray name(face);
        name.resize(32, '\0');
        f.raw(name);
        record(0x02FB, {}, f.data);
        ++objects;
    }

    void text(int x, int y, const QString& text)
    {
        // Code page 1251 bytes of the Russian letters.
        QByteArray bytes;
        // Maps А to я (U+0410 to U+044F) onto 0xC0 to 0xFF, and Ё and ё onto 0xA8 and 0xB8. ASCII
        // is kept and anything else becomes '?'; к (U+043A) becomes 0xEA.
        for (QChar c : text) {
            const ushort u = c.unicode();
            if (u >= 0x410 && u <= 0x44F)
                bytes.append(char(u - 0x410 + 0xC0));
            else if (u == 0x401)
                bytes.append(char(0xA8));
            else if (u == 0x451)
                bytes.append(char(0xB8));
            else
                bytes.append(char(u < 0x80 ? u : '?'));
        }
        // The record gives the unpadded byte count, then the padded bytes, then y before x; one
        // letter makes a 7-word record.
        const int length = int(bytes.size());
        if (bytes.size() % 2)
            bytes.append('\0');
        Bytes b;
        b.u16(length);
        b.raw(bytes);
        b.u16(y);
        b.u16(x);
        record(0x0521, {}, b.data);
    }

    QByteArray file(int width, int height)
    {
        // The closing record goes in first so that it is counted in maxRecord and in the file
        // size.
        record(0x0000, {});
        Bytes out;
        // Placeable header: key, handle, bounding box, units per inch.
        Bytes header;
        header.u32(0x9AC6CDD7);
        header.u16(0);
        header.u16(0);
        header.u16(0);
        header.u16(width);
        header.u16(height);
        header.u16(96);
        header.u32(0);
        // XOR of the ten 16-bit words that precede the checksum.
        int checksum = 0;
        for (int i = 0; i < 20; i += 2)
            checksum ^= uchar(header.data[i]) | uchar(header.data[i + 1]) << 8;
        header.u16(checksum);
        out.raw(header.data);
        // The standard header follows the 22-byte placeable one, and its largest-record field
        // lands at byte 34, where isPlaceable reads it.
        out.u16(1);
        out.u16(9);
        out.u16(0x0300);
        // File size in words: the 9 header words plus the records, which record() always keeps to
        // an even number of bytes.
        out.u32(9 + records.size() / 2);
        out.u16(objects);
        out.u32(maxRecord);
        out.u16(0);
        out.raw(records.data);
        return out.data;
    }
};

// A right triangle with its sides named, for the geometry topic.
QByteArray drawWmf()
{
    Wmf w;
    w.record(0x0103, {8});        // SETMAPMODE anisotropic
    w.record(0x020B, {0, 0});     // SETWINDOWORG
    // The extent is given y first, matching the 320 by 240 picture that file(320, 240) declares.
    w.record(0x020C, {240, 320}); // SETWINDOWEXT (y, x)
    w.record(0x0102, {1, 0});     // SETBKMODE transparent
    // Object 0, whose colour is split across two words; the record after it refers to index 0.
    w.record(0x02FA, {0, 3, 0, int(rgb(0, 0, 128) & 0xFFFF), int(rgb(0, 0, 128) >> 16)});
    ++w.objects;
    w.record(0x012D, {0}); // pen
    w.record(0x02FC, {0, int(rgb(255, 240, 200) & 0xFFFF), int(rgb(255, 240, 200) >> 16), 0});
    ++w.objects;
    w.record(0x012D, {1});                            // brush
    w.record(0x0324, {3, 40, 200, 280, 200, 40, 40}); // POLYGON
    w.record(0x041B, {200, 60, 180, 40});             // the right-angle mark
    // The font becomes object 2, after the pen (0) and the brush (1).
    w.font(22, 700, "Times New Roman");
    w.record(0x012D, {2});
    w.record(0x0209, {int(rgb(128, 0, 0) & 0xFFFF), int(rgb(128, 0, 0) >> 16)});
    w.text(20, 20, QStringLiteral("А"));
    w.text(20, 205, QStringLiteral("В"));
    w.text(272, 205, QStringLiteral("С"));
    w.text(110, 225, QStringLiteral("катет"));
    w.text(170, 100, QStringLiteral("гипотенуза"));
    return w.file(320, 240);
}

// --- Enhanced metafile -------------------------------------------------------

struct Emf
{
    Bytes records;
    int count = 0;
    // The header's handle count; drawEmf sets it to 4 after creating objects 1 to 3.
    int handles = 1;

    void record(int type, const QByteArray& body)
    {
        records.u32(type);
        // The size includes the 8 bytes of type and size.
        records.u32(8 + body.size());
        records.raw(body);
        ++count;
    }
    void words(int type, std::initializer_list<std::int64_t> values)
    {
        Bytes b;
        for (auto v : values)
            b.u32(v);
        record(type, b.data);
    }

    void text(int x, int y, const QString& text)
    {
        // The UTF-16 string is padded to a multiple of 4 bytes, so the advances after it stay
        // 4-byte aligned.
        QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        while (utf16.size() % 4)
            utf16.append('\0');
        Bytes b;
        // The bounds are an estimate of 20 units per character by 30 high.
        for (int v : {x, y, x + 20 * int(text.size()), y + 30})
            b.u32(v); // bounds
        b.u32(1);     // GM_COMPATIBLE
        b.f32(1.0f);
        b.f32(1.0f);
        b.u32(x); // reference point
        b.u32(y);
        b.u32(text.size());
        // 76 is the record's 8 bytes of type and size plus the 68 bytes written here before the
        // string, so the string starts right after the fixed part.
        b.u32(76); // the string right after this fixed part
        b.u32(0);
        for (int v : {0, 0, -1, -1})
            b.u32(v);
        b.u32(76 + utf16.size()); // advances after the string
        b.raw(utf16);
        // One advance of 14 per UTF-16 unit; for "О" the record is 8 + 68 + 4 + 4 = 84 bytes.
        for (int i = 0; i < text.size(); ++i)
            b.u32(14);
        record(84, b.data);
    }

    QByteArray file(int width, int height)
    {
        // EOF is appended before the header is built, so that it counts in the record count and
        // the byte total.
        words(14, {0, 16, 20}); // EOF
        Bytes h;
        for (int v : {0, 0, width, height})
            h.u32(v); // bounds in device units
        for (int v : {0, 0, width * 2646 / 100, height * 2646 / 100})
            h.u32(v); // frame in 0.01 mm at 96 dpi
        h.u32(0x464D4520);
        h.u32(0x10000);
        // 108 is the header record itself: 8 bytes of type and size plus the 100 written into h.
        // count + 1 counts it too.
        h.u32(108 + records.size());
        h.u32(count + 1);
        h.u16(handles);
        h.u16(0);
        // The description count and offset stay 0, so isEnhanced's description check passes at
        // once.
        h.u32(0);
        h.u32(0);
        h.u32(0);
        h.u32(1024); // reference device in pixels
        h.u32(768);
        h.u32(271); // and in millimetres
        h.u32(203);
        h.u32(0);
        h.u32(0);
        h.u32(0);
        h.u32(271000); // micrometres
        h.u32(203000);
        Bytes out;
        out.u32(1);
        out.u32(8 + h.size());
        out.raw(h.data);
        out.raw(records.data);
        return out.data;
    }
};

// A circle with its radius and diameter, for the geometry topic.
QByteArray drawEmf()
{
    Emf e;
    e.words(18, {1});                          // SETBKMODE transparent
    e.words(38, {1, 0, 3, 0, rgb(0, 100, 0)}); // CREATEPEN
    e.words(37, {1});
    e.words(39, {2, 0, rgb(220, 255, 220), 0}); // CREATEBRUSHINDIRECT
    e.words(37, {2});
    e.words(42, {60, 20, 260, 220}); // ELLIPSE
    e.words(27, {160, 120});         // MOVETOEX the centre
    e.words(54, {260, 120});         // LINETO: the radius
    Bytes font;
    font.u32(3);
    for (std::int64_t v : {-22, 0, 0, 0, 700})
        font.u32(v);
    for (int v : {0, 0, 0, 204, 0, 0, 0, 0})
        font.u8(v);
    const QString face = QStringLiteral("Liberation Serif");
    for (int i = 0; i < 32; ++i)
        font.u16(i < face.size() ? face[i].unicode() : 0);
    e.record(82, font.data); // EXTCREATEFONTINDIRECTW
    e.words(37, {3});
    e.words(24, {rgb(128, 0, 0)}); // SETTEXTCOLOR
    e.handles = 4;
    e.text(150, 90, QStringLiteral("О"));
    e.text(190, 95, QStringLiteral("радиус"));
    return e.file(320, 240);
}

// True only when the file opens and every byte is written.
bool save(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// With squares true, draws two filled rectangles, otherwise a triangle, over a Cyrillic caption in
// the band below y = 205.
QImage drawRaster(bool squares)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkBlue, 3));
    if (squares) {
        p.setBrush(QColor(200, 220, 255));
        p.drawRect(40, 40, 120, 120);
        p.setBrush(QColor(255, 220, 200));
        p.drawRect(180, 80, 100, 60);
    } else {
        p.setBrush(QColor(255, 250, 200));
        QPainterPath path;
        path.moveTo(160, 30);
        path.lineTo(290, 200);
        path.lineTo(30, 200);
        path.closeSubpath();
        p.drawPath(path);
    }
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 16));
    p.setPen(Qt::darkRed);
    p.drawText(QRect(0, 205, 320, 30), Qt::AlignCenter,
               squares ? QStringLiteral("Квадрат и прямоугольник")
                       : QStringLiteral("Равносторонний треугольник"));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application exists, so text can be painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_pictures FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + u'/';
    // The BMP is saved as 8-bit indexed colour and the JPEG at quality 85. The && chain stops at
    // the first failed write, so later files are not written.
    const bool ok = drawRaster(true)
                        .convertToFormat(QImage::Format_Indexed8)
                        .save(folder + QStringLiteral("shapes.bmp"), "BMP") &&
                    drawRaster(false).save(folder + QStringLiteral("triangle.jpg"), "JPEG", 85) &&
                    save(folder + QStringLiteral("right_triangle.wmf"), drawWmf()) &&
                    save(folder + QStringLiteral("circle.emf"), drawEmf());
    return ok ? 0 : 1;
}
