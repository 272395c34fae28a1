/*
 * Shifts a name into a fixed-length list and applies such changes to the settings file and the
 * menu together. addRecentFile hands recentListWith as a callback to changeRecentList, which runs
 * it inside SettingsFile::update and then sets the captions from its result. The vector of changed
 * places tells which keys to rewrite, so untouched keys stay out of the write.
 */
#include "shell/recentfiles.h"

#include "shell/formmontage.h"
#include "shell/settingsfile.h"

#include <optional>

RecentList recentListWith(const RecentList& list, const QString& name, std::vector<int>* changed)
{
    const int count = static_cast<int>(list.size());
    int found = count;
    for (int k = 0; k < count; ++k) {
        if (list[static_cast<std::size_t>(k)] == name) {
            found = k;
            break;
        }
    }
    RecentList out = list;
    // A new name shifts from the last place, whose entry is overwritten; a known one shifts from
    // its own place, so entries below it stay. Found at 3, it reports places 3, 2, 1, 0; found at
    // 0, only 0.
    const int last = found == count ? count - 1 : found;
    for (int i = last; i >= 1; --i) {
        out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i - 1)];
        if (changed)
            changed->push_back(i);
    }
    out[0] = name;
    if (changed)
        changed->push_back(0);
    return out;
}

RecentList recentListFrom(const std::function<QString(const QString& key)>& read)
{
    RecentList list;
    for (int k = 0; k < SettingsKeys::kRecentFileCount; ++k) {
        QString entry = read(SettingsKeys::recentFileKey(k)).trimmed();
        if (entry == QLatin1String("0"))
            entry.clear();
        list[static_cast<std::size_t>(k)] = entry;
    }
    return list;
}

void changeRecentList(const RecentChange& change)
{
    FormMontage& main = formMontage();
    RecentList menu;
    for (int k = 0; k < SettingsKeys::kRecentFileCount; ++k)
        menu[static_cast<std::size_t>(k)] = main.recentFileCaption(k);
    std::optional<RecentList> updated;
    SettingsFile().update([&](const SettingsFile::Stored& stored) {
        const RecentList list =
            stored.exists()
                ? recentListFrom([&stored](const QString& key) { return stored.read(key); })
                : menu;
        std::vector<int> changed;
        updated = change(list, &changed);
        SettingsFile::KeyValues values;
        for (int k : changed)
            values.emplace_back(SettingsKeys::recentFileKey(k),
                                (*updated)[static_cast<std::size_t>(k)]);
        return values;
    });
    // Still empty when the callback gave no result. If it did but the write failed, its list is
    // kept and shown.
    if (!updated)
        updated = change(menu, nullptr);
    for (int k = 0; k < SettingsKeys::kRecentFileCount; ++k)
        main.setRecentFileCaption(k, (*updated)[static_cast<std::size_t>(k)]);
}

void addRecentFile(const QString& name)
{
    // A line break would split the settings line; such a name could not be reopened anyway.
    if (name.contains(u'\r') || name.contains(u'\n'))
        return;
    changeRecentList([&name](const RecentList& list, std::vector<int>* changed) {
        return recentListWith(list, name, changed);
    });
}
