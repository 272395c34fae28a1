#include "shell/recentfiles.h"

#include "shell/formmontage.h"
#include "shell/settingsfile.h"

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

void addRecentFile(const QString& name)
{
    // A line break would split the settings line; such a name could not be reopened anyway.
    if (name.contains(u'\r') || name.contains(u'\n'))
        return;
    FormMontage& main = formMontage();
    RecentList list;
    for (int k = 0; k < SettingsKeys::kRecentFileCount; ++k)
        list[static_cast<std::size_t>(k)] = main.recentFileCaption(k);
    std::vector<int> changed;
    const RecentList updated = recentListWith(list, name, &changed);
    const SettingsFile settings;
    for (int k : changed) {
        const QString& caption = updated[static_cast<std::size_t>(k)];
        main.setRecentFileCaption(k, caption);
        settings.write(SettingsKeys::recentFileKey(k), caption);
    }
}
