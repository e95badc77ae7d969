// Placeholder until the code page lands.
#include "table/CodePage.h"

namespace CodePage {
QChar toUnicode(unsigned char byte) { return QChar(byte); }
bool fromUnicode(QChar ch, unsigned char *byte) { *byte = uchar(ch.unicode()); return ch.unicode() < 256; }
bool canStore(QChar ch) { return ch.unicode() < 256; }
bool canStore(const QString &text) { for (QChar c : text) if (!canStore(c)) return false; return true; }
QString decode(const char *bytes, int length) { return QString::fromLatin1(bytes, length); }
QByteArray encode(const QString &text) { return text.toLatin1(); }
} // namespace CodePage
