/*
 * Parses JSON by recursive descent over one cursor, m_at, which moves forward to m_end. The static
 * entry makes a reader for one text, and the first byte of each value picks the reader for it;
 * objects and arrays share one loop that calls back into the value reader. A reader that succeeds
 * leaves the cursor just past what it consumed, which is where its caller goes on. A failure is
 * passed up as false through every level and ends the whole read, so cursor and depth are not
 * restored on that path.
 */
#include "JsonReader.h"

#include <QVariantList>
#include <QVariantMap>
#include <cmath>

namespace {

// QJsonDocument refuses documents nested deeper than 1024; a reply's body sits one level inside the
// array the transport used to wrap it in, so a body may nest 1023 deep.
constexpr int nestingLimit = 1023;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes after the first in a UTF-8 sequence have 10 as their top two bits, that is 0x80 to 0xBF.
bool isContinuation(uchar c) {
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at at (no overlong forms, surrogates or code points
// above U+10FFFF), and its code point; 0 when there is none.
int utf8Sequence(const uchar* at, const uchar* end, char32_t* codePoint) {
    // The lead byte is read unchecked, so callers must pass at below end.
    const uchar lead = *at;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    int length = 0;
    uchar low = 0x80; // the range of the second byte
    uchar high = 0xBF;
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
        // would give a surrogate, U+D800 to U+DFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test comes first, so a sequence cut off by the end of the text is refused before
    // at[1] is touched.
    if (end - at < length || at[1] < low || at[1] > high) {
        return 0;
    }
    // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. Each later
    // byte then adds six bits: E2 82 AC gives 0x2, 0x82 and finally 0x20AC.
    char32_t value = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(at[i])) {
            return 0;
        }
        value = (value << 6) | (at[i] & 0x3F);
    }
    *codePoint = value;
    return length;
}

bool isWellFormedUtf8(const char* begin, const char* end) {
    const auto* at = reinterpret_cast<const uchar*>(begin);
    const auto* stop = reinterpret_cast<const uchar*>(end);
    while (at < stop) {
        char32_t codePoint = 0;
        const int length = utf8Sequence(at, stop, &codePoint);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A number whose value is whole and inside the 64-bit range is an integer, as QJsonDocument keeps it
// (1.0 and 1e5 included); any other a double.
QVariant numberValue(double number) {
    // The upper bound is exclusive because 2^63 is exact as a double but one too large for
    // qlonglong, while -2^63 still fits. Casting a value outside the range would be undefined
    // behaviour.
    if (std::isfinite(number) && std::trunc(number) == number && number >= -9223372036854775808.0 &&
        number < 9223372036854775808.0) {
        return QVariant(qlonglong(number));
    }
    return QVariant(number);
}

} // namespace

// Only pointers into the text are kept, so its bytes must outlive the reader.
JsonReader::JsonReader(QByteArrayView text)
    : m_at(text.data())
    , m_end(text.data() + text.size()) {}

std::optional<QVariant> JsonReader::read(QByteArrayView text) {
    JsonReader reader(text);
    reader.skipSpace();
    QVariant value;
    if (!reader.readValue(value)) {
        return std::nullopt;
    }
    reader.skipSpace();
    // Whatever follows the first value fails the read: "1 2" stops at the 2, and "truex" at the x.
    if (reader.m_at != reader.m_end) {
        return std::nullopt;
    }
    return value;
}

void JsonReader::skipSpace() {
    while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t')) {
        ++m_at;
    }
}

// Expects white space to be skipped already; a leading space would fall through to the number
// reader and fail there.
bool JsonReader::readValue(QVariant& value) {
    if (m_at >= m_end) {
        return false;
    }
    switch (*m_at) {
    case '{':
        return readObject(value);
    case '[':
        return readArray(value);
    case '"': {
        QString text;
        if (!readString(text)) {
            return false;
        }
        value = QVariant(std::move(text));
        return true;
    }
    case 't':
        return readLiteral("true", QVariant(true), value);
    case 'f':
        return readLiteral("false", QVariant(false), value);
    case 'n':
        return readLiteral("null", QVariant::fromValue(nullptr), value);
    default:
        // Anything else is read as a number, as Qt's reader does (so ".5" passes).
        return readNumber(value);
    }
}

// The remaining length is checked before the comparison, since the text need not end in a null
// byte. The byte after the literal is not looked at; the caller refuses it when it is not a
// separator, a closing bracket or the end.
bool JsonReader::readLiteral(const char* literal, QVariant value, QVariant& out) {
    const qsizetype length = qsizetype(qstrlen(literal));
    if (m_end - m_at < length || qstrncmp(m_at, literal, size_t(length)) != 0) {
        return false;
    }
    m_at += length;
    out = std::move(value);
    return true;
}

// Depth counts the containers open at the moment, so siblings do not add up: "[[],[]]" reaches 2.
// It is lowered on both successful exits. The 1024th open bracket is refused, which also bounds
// the recursion.
template <class ReadElement> bool JsonReader::readElements(char close, ReadElement readElement) {
    if (++m_depth > nestingLimit) {
        return false;
    }
    ++m_at; // the opening bracket
    skipSpace();
    // The closing bracket is accepted without an element only here, right after the opening one.
    // After a comma an element must follow, so "[1,]" fails in readElement.
    if (m_at < m_end && *m_at == close) {
        ++m_at;
        --m_depth;
        return true;
    }
    for (;;) {
        if (!readElement()) {
            return false;
        }
        skipSpace();
        if (m_at >= m_end) {
            return false;
        }
        if (*m_at == close) {
            ++m_at;
            --m_depth;
            return true;
        }
        if (*m_at != ',') {
            return false;
        }
        ++m_at;
        skipSpace();
    }
}

bool JsonReader::readObject(QVariant& value) {
    QVariantMap object;
    const bool read = readElements('}', [this, &object] {
        QString key;
        if (!readKey(key)) {
            return false;
        }
        skipSpace();
        if (m_at >= m_end || *m_at != ':') {
            return false;
        }
        ++m_at;
        skipSpace();
        QVariant member;
        if (!readValue(member)) {
            return false;
        }
        object.insert(key, member); // a later duplicate replaces the earlier one
        return true;
    });
    if (read) {
        value = QVariant(object);
    }
    return read;
}

bool JsonReader::readArray(QVariant& value) {
    QVariantList array;
    const bool read = readElements(']', [this, &array] {
        QVariant element;
        if (!readValue(element)) {
            return false;
        }
        array.append(std::move(element));
        return true;
    });
    if (read) {
        value = QVariant(array);
    }
    return read;
}

bool JsonReader::readKey(QString& key) {
    if (m_at >= m_end || *m_at != '"') {
        return false;
    }
    // A plain ASCII key is looked up among those already read.
    const char* start = m_at + 1;
    const char* at = start;
    // The scan uses its own pointer and leaves m_at on the opening quote, so a key with an escape
    // or a non-ASCII byte can be handed to readString from its start.
    while (at < m_end && *at != '"' && *at != '\\' && uchar(*at) < 0x80) {
        ++at;
    }
    if (at < m_end && *at == '"') {
        // The lookup wraps the input bytes without copying them; only a new key is inserted with a
        // copy of its own, so the table never points into the text.
        const QByteArray bytes = QByteArray::fromRawData(start, at - start);
        auto known = m_keys.constFind(bytes);
        if (known == m_keys.cend()) {
            known = m_keys.insert(QByteArray(start, at - start), QString::fromLatin1(start, at - start));
        }
        key = *known;
        m_at = at + 1;
        return true;
    }
    return readString(key);
}

// Scans for the closing quote and notes whether a byte above 0x7F was seen. Pure ASCII can then
// skip the UTF-8 check, which is needed otherwise because fromUtf8 would replace malformed bytes
// instead of failing.
bool JsonReader::readString(QString& text) {
    const char* start = ++m_at; // after '"'
    bool ascii = true;
    while (m_at < m_end) {
        const char c = *m_at;
        if (c == '"') {
            if (ascii) {
                text = QString::fromLatin1(start, m_at - start);
            } else {
                if (!isWellFormedUtf8(start, m_at)) {
                    return false;
                }
                text = QString::fromUtf8(start, m_at - start);
            }
            ++m_at;
            return true;
        }
        if (c == '\\') {
            // The escape reader begins again at start, so what was scanned before the backslash is
            // decoded there and nothing has to be carried over.
            return readEscapedString(start, text);
        }
        ascii = ascii && uchar(c) < 0x80;
        ++m_at;
    }
    return false; // unterminated
}

bool JsonReader::readEscapedString(const char* start, QString& text) {
    // Character by character, as the JSON reader does with a string that holds escapes.
    QString result;
    const char* at = start;
    while (at < m_end) {
        const char c = *at;
        if (c == '"') {
            m_at = at + 1;
            text = std::move(result);
            return true;
        }
        if (c != '\\') {
            char32_t codePoint = 0;
            const int length = utf8Sequence(reinterpret_cast<const uchar*>(at),
                                            reinterpret_cast<const uchar*>(m_end), &codePoint);
            if (length == 0) {
                return false;
            }
            at += length;
            // Code points above U+FFFF take two UTF-16 units: U+1F600 becomes D83D DE00.
            if (QChar::requiresSurrogates(codePoint)) {
                result.append(QChar(QChar::highSurrogate(codePoint)));
                result.append(QChar(QChar::lowSurrogate(codePoint)));
            } else {
                result.append(QChar(char16_t(codePoint)));
            }
            continue;
        }
        if (++at >= m_end) {
            return false;
        }
        const char escaped = *at++;
        switch (escaped) {
        case 'b':
            result.append(QChar(u'\b'));
            break;
        case 'f':
            result.append(QChar(u'\f'));
            break;
        case 'n':
            result.append(QChar(u'\n'));
            break;
        case 'r':
            result.append(QChar(u'\r'));
            break;
        case 't':
            result.append(QChar(u'\t'));
            break;
        case 'u': {
            if (m_end - at < 4) {
                return false;
            }
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexDigit(at[i]);
                if (digit < 0) {
                    return false;
                }
                // Each digit shifts the unit by four bits: "00e9" goes 0, 0, 0xE, 0xE9.
                unit = char16_t((unit << 4) | digit);
            }
            at += 4;
            result.append(QChar(unit)); // a surrogate stays as it is, paired or not
            break;
        }
        default:
            // Any other escaped character stands for itself.
            result.append(QChar(char16_t(uchar(escaped))));
            break;
        }
    }
    return false; // unterminated
}

bool JsonReader::readNumber(QVariant& value) {
    const char* start = m_at;
    bool negative = false;
    if (*m_at == '-') {
        negative = true;
        ++m_at;
    }
    const char* digits = m_at;
    // A leading zero ends the integer part, so "012" reads as 0 and leaves "12" for the caller to
    // refuse.
    if (m_at < m_end && *m_at == '0') {
        ++m_at;
    } else {
        while (m_at < m_end && isDigit(*m_at)) {
            ++m_at;
        }
    }
    const qsizetype digitCount = m_at - digits;
    bool whole = true;
    if (m_at < m_end && *m_at == '.') {
        whole = false;
        ++m_at;
        while (m_at < m_end && isDigit(*m_at)) {
            ++m_at;
        }
    }
    if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
        whole = false;
        ++m_at;
        if (m_at < m_end && (*m_at == '-' || *m_at == '+')) {
            ++m_at;
        }
        while (m_at < m_end && isDigit(*m_at)) {
            ++m_at;
        }
    }
    // Eighteen nines are below 2^63, about 9.22e18, so the sum cannot overflow. A lone "-" has no
    // digits and goes on to the conversions below, which refuse it.
    if (whole && digitCount > 0 && digitCount <= 18) {
        // Fits 64 bits whatever the digits: read here rather than through the locale-aware reader.
        qint64 number = 0;
        for (const char* at = digits; at < m_at; ++at) {
            number = number * 10 + (*at - '0');
        }
        value = QVariant(qlonglong(negative ? -number : number));
        return true;
    }
    const QByteArray text = QByteArray::fromRawData(start, m_at - start);
    bool ok = false;
    // Nineteen digits may or may not fit: 9223372036854775807 stays an integer, while
    // 9223372036854775808 fails here and is read as a double.
    if (whole) {
        const qlonglong number = text.toLongLong(&ok);
        if (ok) {
            value = QVariant(number);
            return true;
        }
    }
    const double number = text.toDouble(&ok);
    if (!ok) {
        return false;
    }
    // A fraction or exponent does not by itself make a double: "2.5e1" comes out as the integer
    // 25.
    value = numberValue(number);
    return true;
}
