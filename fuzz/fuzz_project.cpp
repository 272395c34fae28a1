// A project file: any bytes as "scene.mon", read and understood as "Load a Project" does.
// A file that is refused is refused with one of the reader's own failures; one that reads
// holds values inside the reader's ranges. Then the properties text built from what was read
// is written as a project and must read back to the same values and the same text.

#include "engine/exposuremethod.h"
#include "fuzz/fuzzsupport.h"
#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"
#include "shell/projectfile.h"
#include "shell/projecttext.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace {

constexpr int kErrInvalidFileFormat = 321;

std::optional<ProjectContent> parsed(const QByteArray& bytes)
{
    try {
        return parseProject(bytes);
    } catch (const VbError& e) {
        FUZZ_CHECK(e.number() == kErrInvalidFileFormat || e.number() == kErrSubscript ||
                   e.number() == kErrOverflow);
        return std::nullopt;
    }
}

bool holdsLineBreakOrNul(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0));
}

void checkRanges(const ProjectContent& p)
{
    FUZZ_CHECK(p.method >= 0 && p.method <= 6);
    FUZZ_CHECK(p.picturesFound >= 0 && p.picturesFound <= 30);
    FUZZ_CHECK(p.firstFileName == p.firstFileName.trimmed());
    FUZZ_CHECK(!holdsLineBreakOrNul(p.firstFileName));
    FUZZ_CHECK(p.increment == p.increment.trimmed() && p.increment.size() < 255);
    FUZZ_CHECK(!holdsLineBreakOrNul(p.increment));
    bool any = false;
    for (const ProjectContent::Centre& c : p.centres) {
        FUZZ_CHECK(std::isfinite(c.x) && std::isfinite(c.y));
        // Each centre fits the offset table's 16 bits once rounded.
        FUZZ_CHECK(c.x >= -32768.5f && c.x <= 32767.5f && c.y >= -32768.5f && c.y <= 32767.5f);
        if (!c.present)
            FUZZ_CHECK(c.x == 0.0f && c.y == 0.0f);
        any = any || c.present;
    }
    FUZZ_CHECK(!p.centres[0].present);
    FUZZ_CHECK(p.offsetsOn == any);
    if (!p.offsetsOn)
        FUZZ_CHECK(p.area == ProjectContent::Area::Keep);
    FUZZ_CHECK(p.propertiesText.isEmpty() || p.propertiesText.endsWith(QLatin1String("\r\n")));
}

// Quotes around a value are the profile's, so a name that starts and ends with the same
// quote cannot come back as written; nor can a map line that reads as a key of its own.
bool roundTrips(const PropertiesInput& in)
{
    const QString& name = in.firstFileName;
    if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') &&
        name.back() == name.front())
        return false;
    return true;
}

QString mapWithoutKeys(const QString& map)
{
    QStringList kept;
    for (const QString& line : map.split(QLatin1String("\r\n"))) {
        const QString t = line.trimmed();
        if (t.contains(u'=') || t.startsWith(u'[') ||
            t.startsWith(QLatin1String("image"), Qt::CaseInsensitive))
            continue;
        kept << line;
    }
    return kept.join(QLatin1String("\r\n"));
}

void checkRoundTrip(const ProjectContent& p)
{
    PropertiesInput in;
    in.firstFileName = p.firstFileName;
    in.imageCount = p.picturesFound;
    in.ignored = p.ignored;
    in.methods[static_cast<std::size_t>(p.method)] = true;
    for (int k = 0; k < 7; ++k)
        in.methodNames[static_cast<std::size_t>(k)] = exposureMethodCaption(k);
    in.incrementText = p.increment;
    in.useOffsets = p.offsetsOn;
    in.areaSame = p.area == ProjectContent::Area::Same;
    in.areaMinimum = p.area == ProjectContent::Area::Minimum;
    in.areaMaximum = p.area == ProjectContent::Area::Maximum;
    for (int n = 1; n < 31; ++n) {
        const ProjectContent::Centre& c = p.centres[static_cast<std::size_t>(n)];
        in.offsets[static_cast<std::size_t>(n)] = {cint(c.x), cint(c.y)};
    }
    in.dominantMap = mapWithoutKeys(p.dominantMap);
    if (!roundTrips(in))
        return;

    QString text;
    try {
        text = buildPropertiesText(in);
    } catch (const VbError& e) {
        FUZZ_CHECK(e.number() == kErrTypeMismatch); // an increment that is no number
        in.incrementText = QStringLiteral("10");
        text = buildPropertiesText(in);
    }
    const std::optional<ProjectContent> back = parsed(projectFileBytes(text));
    FUZZ_CHECK(back.has_value());
    const ProjectContent& q = *back;
    checkRanges(q);
    FUZZ_CHECK(q.firstFileName == in.firstFileName);
    FUZZ_CHECK(q.method == p.method);
    FUZZ_CHECK(q.increment == plainForm(cdblStrict(in.incrementText)));
    FUZZ_CHECK(q.ignored == in.ignored);
    FUZZ_CHECK(q.picturesFound == in.imageCount);
    bool written = false;
    for (int n = 1; n < 31; ++n) {
        const bool expected =
            in.useOffsets && n <= in.imageCount && !(n <= 10 && in.ignored[std::size_t(n - 1)]);
        const ProjectContent::Centre& c = q.centres[static_cast<std::size_t>(n)];
        FUZZ_CHECK(c.present == expected);
        if (expected) {
            FUZZ_CHECK(c.x == in.offsets[std::size_t(n)][0] &&
                       c.y == in.offsets[std::size_t(n)][1]);
            written = true;
        }
    }
    FUZZ_CHECK(q.offsetsOn == written);
    FUZZ_CHECK(q.area == (written ? p.area : ProjectContent::Area::Keep));
    FUZZ_CHECK(q.propertiesText == text);
    FUZZ_CHECK(q.dominantMap == in.dominantMap);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzz::scratchPath("scene.mon");
    fuzz::writeBytes(path, data, size);
    const QByteArray bytes = readProjectFile(path);
    FUZZ_CHECK(bytes == QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const std::optional<ProjectContent> p = parsed(bytes);
    if (!p)
        return 0;
    checkRanges(*p);
    checkRoundTrip(*p);
    return 0;
}
