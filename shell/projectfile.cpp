#include "shell/projectfile.h"

#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"
#include "platform/system/loadpicture.h"
#include "platform/system/profilefile.h"
#include "shell/projecttext.h"
#include "shell/settingskeys.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

namespace {

constexpr int kErrInvalidFileFormat = 321;

VbError invalidFormat()
{
    return VbError(kErrInvalidFileFormat, QStringLiteral("Invalid file format"));
}

// No value can hold a line break, so this default tells a missing key from any value.
const QString kMissing = QStringLiteral("\n");

class Lookup
{
public:
    explicit Lookup(const QByteArray& content) : m_content(content) {}

    QString value(const QString& key, const QString& missing = QStringLiteral("0"),
                  int bufferSize = ProfileFile::kDefaultBufferSize) const
    {
        const QString v = ProfileFile::readFrom(m_content, QLatin1String(ProjectKeys::kSection),
                                                key, missing, bufferSize)
                              .value;
        // The value ends at a NUL held in the file, as the profile buffer ends it: a path
        // with a NUL inside would name another file to the system than the one shown.
        const qsizetype nul = v.indexOf(QChar(u'\0'));
        return nul < 0 ? v : v.left(nul);
    }
    QString value(const char* key) const { return value(QLatin1String(key)); }

private:
    const QByteArray& m_content;
};

QString decodeText(const QByteArray& content)
{
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes); // a file from a single-byte code page
    return text;
}

// Lines split on CR LF, CR or LF; a final line end makes no empty last line.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

void readTexts(const QByteArray& content, ProjectContent* out)
{
    QStringList body = splitLines(decodeText(content));
    if (!body.isEmpty())
        body.removeFirst(); // "[project]", whatever it holds
    // The writer closes the file with one line end of its own after the text.
    if (!body.isEmpty() && body.back().isEmpty())
        body.removeLast();

    const QLatin1String eol(ProjectKeys::kLineEnd);
    const QString marker = QLatin1String(ProjectKeys::kMapMarker);
    QStringList map;
    bool inMap = false;
    for (const QString& line : body) {
        out->propertiesText += line + eol;
        if (inMap)
            map << line;
        else if (line.trimmed() == marker)
            inMap = true;
    }
    out->dominantMap = map.join(eol);
}

ProjectContent::Area areaOf(const QString& value)
{
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("minimum"))
        return ProjectContent::Area::Minimum;
    if (v == QLatin1String("maximum"))
        return ProjectContent::Area::Maximum;
    if (v == QLatin1String("same"))
        return ProjectContent::Area::Same;
    return ProjectContent::Area::Keep;
}

// A marker centre from the file: it must fit the offset table's 16 bits.
float centreValue(const QString& value)
{
    const double v = val(value);
    cint(v);
    return static_cast<float>(v);
}

} // namespace

ProjectContent parseProject(const QByteArray& content)
{
    const Lookup lookup(content);
    ProjectContent p;

    // Paths are read through a buffer long enough for any path, not the 254 characters of a
    // short key, so a long name is never cut into another file's name.
    const QString first = lookup.value(QLatin1String(ProjectKeys::kFirstFileName), kMissing,
                                       SettingsKeys::kPathBuffer);
    if (first == kMissing)
        throw invalidFormat();
    p.firstFileName = first.trimmed();

    const int method = cint(val(lookup.value(ProjectKeys::kMethod)));
    if (method < 0 || method > 6)
        throw VbError(kErrSubscript);
    p.method = method;

    p.increment = lookup.value(ProjectKeys::kIncrement).trimmed();

    for (int n = 1; n < static_cast<int>(p.centres.size()); ++n) {
        const QString x = lookup.value(ProjectKeys::offsetKey(n, 0), kMissing);
        if (x == kMissing)
            continue;
        ProjectContent::Centre& c = p.centres[static_cast<std::size_t>(n)];
        c.present = true;
        c.x = centreValue(x);
        c.y = centreValue(lookup.value(ProjectKeys::offsetKey(n, 1)));
        p.offsetsOn = true;
    }
    if (p.offsetsOn)
        p.area =
            areaOf(lookup.value(QLatin1String(ProjectKeys::kOffsetDisplay) + QStringLiteral("  ")));

    const QStringList pieces =
        lookup.value(ProjectKeys::kIgnore).toLower().split(u',', Qt::KeepEmptyParts);
    for (QString piece : pieces) {
        piece.remove(u' ');
        piece.remove(u'\t');
        for (int n = 1; n <= 10; ++n)
            if (piece == plainForm(n))
                p.ignored[static_cast<std::size_t>(n - 1)] = true;
    }

    // Only a hint for which markers to place; a garbled count is no reason to refuse.
    const double found = val(lookup.value(ProjectKeys::kFilesFound));
    p.picturesFound = found >= 0 && found <= 30 ? static_cast<int>(found) : 0;

    readTexts(content, &p);
    return p;
}

QByteArray readProjectFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw VbError(kErrFileNotFound);
    if (!info.isFile())
        throw VbError(kErrPathFileAccess);
    if (info.size() > kMaxProjectFileBytes)
        throw invalidFormat();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw VbError(f.error() == QFileDevice::PermissionsError ? kErrPermissionDenied
                                                                 : kErrPathFileAccess);
    // The file may grow between the look and the read.
    QByteArray content = f.read(kMaxProjectFileBytes + 1);
    if (f.error() != QFileDevice::NoError)
        throw VbError(kErrPathFileAccess);
    if (content.size() > kMaxProjectFileBytes)
        throw invalidFormat();
    return content;
}

QImage readCompanionBitmap(const QString& projectPath)
{
    const PictureFile file(companionName(projectPath));
    // The writer saves a bitmap: a picture of another kind under that name is not its own.
    if (file.kind() != PictureFile::Kind::Bmp)
        throw VbError(kErrInvalidPicture);
    return file.decode();
}

QString companionName(const QString& projectPath)
{
    return projectPath.left(qMax<qsizetype>(0, projectPath.size() - 3)) + QStringLiteral("qvd");
}

QString projectRecentEntry(const QString& projectPath)
{
    return QStringLiteral("project ") +
           projectPath.left(qMax<qsizetype>(0, projectPath.size() - 4));
}
