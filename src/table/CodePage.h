#pragma once

#include <QByteArray>
#include <QString>

// The form file's 8-bit code page: Windows-1252, with a table of our own so that every one of the 256
// byte values maps to one character and back. The five bytes Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to U+0081, U+008D, U+008F, U+0090 and U+009D, as Windows itself does.
namespace CodePage {

// The character a byte stands for.
QChar toUnicode(unsigned char byte);

// The byte for a character; false when the code page has no byte for it.
bool fromUnicode(QChar ch, unsigned char *byte);

// Whether the character / every character of the text can be stored in a form file as it is.
bool canStore(QChar ch);
bool canStore(const QString &text);

// Whole texts, one byte per character. encode() writes '?' for a character the code page cannot hold;
// the dialogs refuse such characters before they reach the Table.
QString decode(const char *bytes, int length);
QByteArray encode(const QString &text);

// The same for the form file's hot loops: `length` bytes into `length` characters at `out`, and back.
void decodeInto(const char *bytes, int length, QChar *out);
void encodeInto(const QChar *text, int length, char *out);

} // namespace CodePage
