/*
 * Builds the numbered recent-file keys and picks the read buffer for a key, ignoring letter case
 * and blanks around the key.
 */
#include "shell/settingskeys.h"

namespace SettingsKeys {

QString recentFileKey(int place)
{
    return QStringLiteral("recent file ") + QString::number(place);
}

int bufferSizeFor(const QString& key)
{
    const QString k = key.trimmed();
    if (k.compare(QLatin1String(kFirstFile), Qt::CaseInsensitive) == 0)
        return kPathBuffer;
    if (k.startsWith(QLatin1String("recent file "), Qt::CaseInsensitive))
        return kPathBuffer;
    return kShortBuffer;
}

} // namespace SettingsKeys
