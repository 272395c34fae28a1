/*
 * Finds, reads and replaces keys in an INI text held in memory, and wraps that in file access. The
 * bytes are split into lines, a section is located as a span of line indexes, and a key is looked
 * up inside that span; reading and writing share these helpers, so both agree on which line a key
 * means. The reads that go to the file load its content and pass it to the static functions. Both
 * write overloads end in update, which takes the lock, reads, asks for the changes, applies them
 * in memory and replaces the file once.
 */
#include "platform/system/profilefile.h"

#include "platform/runtime/vberror.h"
#include "platform/system/atomicfile.h"
#include "platform/system/filelock.h"
#include "platform/system/regularfile.h"

#include <QStringDecoder>
#include <vector>

namespace {

// Both forms are kept because matching needs the text while a rewrite puts out raw, so lines that
// were not changed keep their bytes even when they are not valid UTF-8.
struct Line
{
    QByteArray raw; // bytes as found, without the line end
    QString text;   // decoded
};

// Splits on CR, LF and CRLF. A final line end does not make an empty last line.
std::vector<Line> splitLines(const QByteArray& content)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    // A UTF-8 byte order mark is stepped over, as otherwise a header on the first line would not
    // begin with "[" and its section would not be found.
    if (content.startsWith("\xEF\xBB\xBF"))
        start = 3;
    auto add = [&lines](QByteArray raw) {
        // Stateless makes a character cut off at the line's end an error instead of something to
        // carry into a next call, so such a line takes the Latin-1 path too.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(raw);
        if (utf8.hasError())
            text = QString::fromLatin1(raw); // a file from elsewhere in a single-byte code page
        lines.push_back({std::move(raw), std::move(text)});
    };
    qsizetype i = start;
    while (i < content.size()) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            add(content.mid(start, i - start));
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < content.size())
        add(content.mid(start));
    return lines;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// True for a "[name]" line, with the name in *name.
bool sectionName(QStringView line, QStringView* name)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(u'['))
        return false;
    // Text after the bracket is ignored, and a missing bracket takes the rest of the line: "[ Main
    // ] x" and "[Main" both give "Main".
    const qsizetype close = t.indexOf(u']');
    *name = trimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1));
    return true;
}

bool isComment(QStringView line)
{
    return trimBlanks(line).startsWith(u';');
}

// A key line's name (everything before the first "=") and its raw value.
void splitKey(QStringView line, QStringView* key, QStringView* value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        *key = trimBlanks(line);
        *value = QStringView();
    } else {
        *key = trimBlanks(line.left(eq));
        *value = line.mid(eq + 1);
    }
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString cleanValue(QStringView raw)
{
    QStringView v = trimBlanks(raw);
    // The length test keeps a lone quote from being taken as both ends of a pair. Blanks inside
    // the quotes stay, so quoting is how a value keeps its outer blanks.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.toString();
}

// Where a section's lines are: header index and one past its last line (the next header or
// the end). header is -1 when the section is missing.
struct SectionSpan
{
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionSpan findSection(const std::vector<Line>& lines, QStringView section)
{
    SectionSpan span;
    const QStringView wanted = trimBlanks(section);
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()); ++i) {
        QStringView name;
        if (!sectionName(lines[i].text, &name))
            continue;
        // The span closes at whatever header comes next, even one with the same name, so keys
        // under a repeated header are not searched.
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (sameName(name, wanted))
            span.header = i;
    }
    if (span.header >= 0)
        span.end = static_cast<qsizetype>(lines.size());
    return span;
}

// The key name of a section line; false for comments and blank lines, which hold none.
bool keyNameAt(const std::vector<Line>& lines, qsizetype i, QStringView* key)
{
    if (isComment(lines[i].text) || trimBlanks(lines[i].text).isEmpty())
        return false;
    QStringView v;
    splitKey(lines[i].text, key, &v);
    return true;
}

qsizetype findKey(const std::vector<Line>& lines, const SectionSpan& span, QStringView key)
{
    const QStringView wanted = trimBlanks(key);
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        QStringView k;
        if (keyNameAt(lines, i, &k) && sameName(k, wanted))
            return i;
    }
    return -1;
}

ProfileFile::ReadResult copyToBuffer(const QString& value, int bufferSize)
{
    ProfileFile::ReadResult r;
    if (bufferSize <= 0)
        return r;
    // One place is kept for the closing zero a C buffer would need: a size of 5 cuts "abcdef" to
    // "abcd" with count 4.
    qsizetype n = qMin<qsizetype>(value.size(), bufferSize - 1);
    if (n > 0 && n < value.size() && value[n - 1].isHighSurrogate())
        --n; // never hand out half a character
    r.value = value.left(n);
    r.count = static_cast<int>(n);
    return r;
}

bool holdsLineBreak(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

ProfileFile::ReadResult ProfileFile::readFrom(const QByteArray& content, const QString& section,
                                              const QString& key, const QString& defaultValue,
                                              int bufferSize)
{
    const std::vector<Line> lines = splitLines(content);
    const SectionSpan span = findSection(lines, section);
    if (span.header >= 0) {
        const qsizetype at = findKey(lines, span, key);
        if (at >= 0) {
            QStringView k;
            QStringView v;
            splitKey(lines[at].text, &k, &v);
            return copyToBuffer(cleanValue(v), bufferSize);
        }
    }
    // The profile functions drop the default's trailing blanks.
    QStringView def = defaultValue;
    while (!def.isEmpty() && isBlank(def.back()))
        def.chop(1);
    return copyToBuffer(def.toString(), bufferSize);
}

QByteArray ProfileFile::writeInto(const QByteArray& content, const QString& section,
                                  const QString& key, const QString& value)
{
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value))
        throw VbError(kErrInvalidCall);
    std::vector<Line> lines = splitLines(content);
    const SectionSpan span = findSection(lines, section);

    auto keyLine = [&value](QStringView name) {
        Line l;
        l.text = name.toString() + u'=' + value;
        l.raw = l.text.toUtf8();
        return l;
    };
    // A missing section goes at the very end. Its header gets a line of its own even if the old
    // last line had no line end, since the loop below ends every line.
    if (span.header < 0) {
        Line header;
        header.text = u'[' + trimBlanks(section).toString() + u']';
        header.raw = header.text.toUtf8();
        lines.push_back(std::move(header));
        lines.push_back(keyLine(trimBlanks(key)));
    } else {
        const qsizetype at = findKey(lines, span, key);
        if (at >= 0) {
            QStringView k;
            QStringView v;
            splitKey(lines[at].text, &k, &v);
            lines[at] = keyLine(k.toString()); // keeps the spelling the file had
        } else {
            // After the section's last line that is not blank, so a blank line that parts it
            // from the next section stays where it was.
            qsizetype insertAt = span.end;
            // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, end is
            // 3 and the new key goes in at 2. The bound keeps it below the header when the section
            // holds only blank lines.
            while (insertAt > span.header + 1 && trimBlanks(lines[insertAt - 1].text).isEmpty())
                --insertAt;
            lines.insert(lines.begin() + insertAt, keyLine(trimBlanks(key)));
        }
    }
    QByteArray out;
    // Every line ends in CRLF on the way out, so a file with bare LF or CR is converted by its
    // first change.
    for (const Line& l : lines) {
        out += l.raw;
        out += "\r\n";
    }
    return out;
}

ProfileFile::ReadResult ProfileFile::readKeyNamesFrom(const QByteArray& content,
                                                      const QString& section, int bufferSize)
{
    const std::vector<Line> lines = splitLines(content);
    const SectionSpan span = findSection(lines, section);
    QString all;
    if (span.header >= 0) {
        for (qsizetype i = span.header + 1; i < span.end; ++i) {
            QStringView k;
            if (keyNameAt(lines, i, &k)) {
                all += k;
                all += QChar(0);
            }
        }
    }
    ProfileFile::ReadResult r;
    if (bufferSize < 2)
        return r;
    // Keys "a" and "bc" make five characters, zeros included. A buffer of 6 or more holds them
    // plus the last zero, and count is 5; a buffer of 5 takes the path below, keeps "a", a zero
    // and "b", and reports 3.
    if (all.size() + 1 <= bufferSize) {
        r.count = static_cast<int>(all.size());
        r.value = all + QChar(0);
        return r;
    }
    qsizetype n = bufferSize - 2;
    if (n > 0 && all[n - 1].isHighSurrogate())
        --n;
    r.value = all.left(n) + QChar(0) + QChar(0);
    r.count = bufferSize - 2;
    return r;
}

ProfileFile::ReadResult ProfileFile::readKeyNames(const QString& section, int bufferSize) const
{
    const std::optional<QByteArray> content = readRegularFile(m_path, kFileCap);
    return readKeyNamesFrom(content.value_or(QByteArray()), section, bufferSize);
}

ProfileFile::ReadResult ProfileFile::read(const QString& section, const QString& key,
                                          const QString& defaultValue, int bufferSize) const
{
    const std::optional<QByteArray> content = readRegularFile(m_path, kFileCap);
    return readFrom(content.value_or(QByteArray()), section, key, defaultValue, bufferSize);
}

std::optional<FileReadError> ProfileFile::problem() const
{
    FileReadError error;
    // The content is read in full and dropped, because a read error or a file that grows past the
    // cap may show only along the way.
    if (readRegularFile(m_path, kFileCap, &error) || error.kind == FileReadError::Missing)
        return std::nullopt;
    return error;
}

bool ProfileFile::write(const QString& section, const QString& key, const QString& value) const
{
    return write(section, KeyValues{{key, value}});
}

bool ProfileFile::write(const QString& section, const KeyValues& values) const
{
    return update(section, [&values](const std::optional<QByteArray>&) { return values; });
}

bool ProfileFile::update(
    const QString& section,
    const std::function<KeyValues(const std::optional<QByteArray>& current)>& change) const
{
    if (holdsLineBreak(section))
        throw VbError(kErrInvalidCall);
    // Taken before the read and held until the function returns, so for writers using the same
    // lock the content given to change is still current when the new file replaces it.
    const FileLock lock(m_path);
    if (!lock.held())
        return false;
    FileReadError error;
    const std::optional<QByteArray> content = readRegularFile(m_path, kFileCap, &error);
    // A file that exists but cannot be read (or is no file at all) must not be replaced by
    // one holding only the new keys.
    if (!content && error.kind != FileReadError::Missing)
        return false;
    const KeyValues values = change(content);
    // An empty list counts as success: the file is left alone, and a missing one is not created.
    if (values.empty())
        return true;
    for (const auto& [key, value] : values)
        if (holdsLineBreak(key) || holdsLineBreak(value))
            throw VbError(kErrInvalidCall);
    QByteArray next = content.value_or(QByteArray());
    // Each pass works on the result of the one before, so a missing section is created only once
    // and a key listed twice ends with its later value.
    for (const auto& [key, value] : values)
        next = writeInto(next, section, key, value);
    return writeFileAtomically(m_path, next);
}

int ProfileFile::removeLeftoverTemporaries() const
{
    const FileLock lock(m_path);
    // The leading :: picks the free function; the plain name would find this member, which takes
    // no argument.
    return lock.held() ? ::removeLeftoverTemporaries(m_path) : 0;
}
