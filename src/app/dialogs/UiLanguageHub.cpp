/*
 * Keeps one list of relabelling callbacks for the process, each tied to a QObject, and runs them
 * once the new language is set.
 */
#include "app/dialogs/UiLanguageHub.h"

#include <QObject>
#include <QPointer>

#include <vector>

#include "strings/UiLanguage.h"

namespace app {

namespace {

struct Listener {
    QPointer<QObject> owner;
    std::function<void()> relabel;
};

std::vector<Listener>& Listeners()
{
    static std::vector<Listener> listeners;
    return listeners;
}

void ForgetGone()
{
    // A QPointer turns null when its object is destroyed, which marks the entry for removal.
    std::erase_if(Listeners(), [](const Listener& l) { return l.owner.isNull(); });
}

}  // namespace

void WhenUiLanguageChanges(QObject* owner, std::function<void()> relabel)
{
    ForgetGone();
    if (owner && relabel)
        Listeners().push_back({owner, std::move(relabel)});
}

void ChangeUiLanguage(uint16_t langId)
{
    SetUiLanguage(langId);
    ForgetGone();
    // A relabelling may open or close windows; work on what was registered now.
    const std::vector<Listener> now = Listeners();
    // The owner is tested again because an earlier callback may have destroyed it.
    for (const Listener& l : now)
        if (l.owner)
            l.relabel();
}

}  // namespace app
