/*
 * Reads and writes keys in one section of a profile file through ProfileFile. Direct reads and
 * those of a Stored snapshot both pass through valueIn, so they agree on the default, the buffer
 * size and the cut at a NUL. A direct read loads the file afresh, while Stored works on the
 * content that update received. The writing methods turn a std::exception into false, so callers
 * need only test the result.
 */
#include "shell/settingsfile.h"

#include "platform/runtime/vbnumber.h"
#include "platform/system/configfolder.h"
#include "platform/system/profilefile.h"
#include "platform/system/regularfile.h"
#include "shell/preferencesettings.h"
#include "shell/settingskeys.h"

#include <QDir>

namespace {

bool holdsLineBreak(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

// A key as the program's readers take it from the file's bytes: "0" when missing, through
// the key's buffer, ending at a NUL held in the file.
QString valueIn(const QByteArray& content, const QString& key, int* copied)
{
    const ProfileFile::ReadResult r =
        ProfileFile::readFrom(content, QLatin1String(SettingsKeys::kSection), key,
                              QStringLiteral("0"), SettingsKeys::bufferSizeFor(key));
    // Taken before the cut at a NUL below, so it is the profile read's own count and not the
    // length of the returned text.
    if (copied)
        *copied = r.count;
    const qsizetype nul = r.value.indexOf(QChar(u'\0'));
    return nul < 0 ? r.value : r.value.left(nul);
}

} // namespace

SettingsFile::SettingsFile()
    : m_path(QDir(configFolder()).filePath(QLatin1String(SettingsKeys::kFileName)))
{
}

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

QString SettingsFile::read(const QString& key, int* copied) const
{
    // Content that cannot be read is treated as an empty file, so the key falls back to "0".
    return valueIn(readRegularFile(m_path, ProfileFile::kFileCap).value_or(QByteArray()), key,
                   copied);
}

QString SettingsFile::Stored::read(const QString& key) const
{
    return valueIn(m_content.value_or(QByteArray()), key, nullptr);
}

QString SettingsFile::problem() const
{
    const std::optional<FileReadError> error = ProfileFile(m_path).problem();
    return error ? error->message : QString();
}

double SettingsFile::readNumber(const QString& key) const
{
    return StoredValue::number(read(key));
}

float SettingsFile::readTargetColor() const
{
    return StoredValue::toTargetColor(read(QLatin1String(SettingsKeys::kTargetColor)));
}

bool SettingsFile::write(const QString& key, const QString& value) const
{
    // A line break would split the line and plant a key of its own in the file.
    if (holdsLineBreak(key) || holdsLineBreak(value))
        return false;
    try {
        return ProfileFile(m_path).write(QLatin1String(SettingsKeys::kSection), key, value);
    } catch (const std::exception&) {
        return false;
    }
}

bool SettingsFile::write(const KeyValues& values) const
{
    // Every pair is checked before the file is touched: one bad pair refuses the whole group.
    for (const auto& [key, value] : values)
        if (holdsLineBreak(key) || holdsLineBreak(value))
            return false;
    try {
        return ProfileFile(m_path).write(QLatin1String(SettingsKeys::kSection), values);
    } catch (const std::exception&) {
        return false;
    }
}

bool SettingsFile::update(const std::function<KeyValues(const Stored&)>& change) const
{
    try {
        return ProfileFile(m_path).update(QLatin1String(SettingsKeys::kSection),
                                          [&change](const std::optional<QByteArray>& content) {
                                              // Stored holds only a reference to content, so it
                                              // must not be kept after change returns. A
                                              // std::exception thrown by change also ends as
                                              // false.
                                              return change(Stored(content));
                                          });
    } catch (const std::exception&) {
        return false;
    }
}

int SettingsFile::removeLeftovers() const
{
    return ProfileFile(m_path).removeLeftoverTemporaries();
}

bool SettingsFile::writeNumber(const QString& key, double value) const
{
    return write(key, plainForm(value));
}
