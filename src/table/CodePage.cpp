#include "table/CodePage.h"

namespace CodePage {

namespace {

// The characters of bytes 0x80 to 0x9F; every other byte stands for the character of the same number.
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character of their own and keep their number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

struct DecodeTable
{
    char16_t chars[256];
    constexpr DecodeTable() : chars()
    {
        for (int b = 0; b < 256; ++b)
            chars[b] = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
    }
};
constexpr DecodeTable kDecode;

// The byte for a character outside 0x00-0xFF, or -1. Called only for the 27 typographic characters and
// for characters the code page cannot hold, so a switch is fast enough.
int highByte(char16_t u)
{
    switch (u) {
    case 0x20AC: return 0x80;
    case 0x201A: return 0x82;
    case 0x0192: return 0x83;
    case 0x201E: return 0x84;
    case 0x2026: return 0x85;
    case 0x2020: return 0x86;
    case 0x2021: return 0x87;
    case 0x02C6: return 0x88;
    case 0x2030: return 0x89;
    case 0x0160: return 0x8A;
    case 0x2039: return 0x8B;
    case 0x0152: return 0x8C;
    case 0x017D: return 0x8E;
    case 0x2018: return 0x91;
    case 0x2019: return 0x92;
    case 0x201C: return 0x93;
    case 0x201D: return 0x94;
    case 0x2022: return 0x95;
    case 0x2013: return 0x96;
    case 0x2014: return 0x97;
    case 0x02DC: return 0x98;
    case 0x2122: return 0x99;
    case 0x0161: return 0x9A;
    case 0x203A: return 0x9B;
    case 0x0153: return 0x9C;
    case 0x017E: return 0x9E;
    case 0x0178: return 0x9F;
    default: return -1;
    }
}

// The byte for a character, or -1 when the code page has none.
inline int byteFor(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    if (u < 0xA0) // U+0080 to U+009F: only the five that bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D stand for
        return kDecode.chars[u] == u ? int(u) : -1;
    return highByte(u);
}

} // namespace

QChar toUnicode(unsigned char byte)
{
    return QChar(kDecode.chars[byte]);
}

bool fromUnicode(QChar ch, unsigned char *byte)
{
    const int b = byteFor(ch.unicode());
    if (b < 0)
        return false;
    *byte = static_cast<unsigned char>(b);
    return true;
}

bool canStore(QChar ch)
{
    return byteFor(ch.unicode()) >= 0;
}

bool canStore(const QString &text)
{
    for (const QChar ch : text) {
        if (byteFor(ch.unicode()) < 0)
            return false;
    }
    return true;
}

void decodeInto(const char *bytes, int length, QChar *out)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes);
    for (int i = 0; i < length; ++i)
        out[i] = QChar(kDecode.chars[in[i]]);
}

void encodeInto(const QChar *text, int length, char *out)
{
    for (int i = 0; i < length; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out[i] = char(u);
        } else {
            const int b = byteFor(u);
            out[i] = char(b < 0 ? '?' : b);
        }
    }
}

QString decode(const char *bytes, int length)
{
    if (length <= 0)
        return QString();
    QString text(length, Qt::Uninitialized);
    decodeInto(bytes, length, text.data());
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes(int(text.size()), Qt::Uninitialized);
    encodeInto(text.constData(), int(text.size()), bytes.data());
    return bytes;
}

} // namespace CodePage
