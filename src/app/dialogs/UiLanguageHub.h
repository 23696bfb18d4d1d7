#pragma once
// Relabelling the open windows when the interface language changes. A window
// that shows texts from the string tables registers its relabelling here for as
// long as it lives; a language change then reaches every one of them. Interface
// thread only.
#include <cstdint>
#include <functional>

class QObject;

namespace app {

// Runs `relabel` after every later language change until `owner` is destroyed.
void WhenUiLanguageChanges(QObject* owner, std::function<void()> relabel);

// Makes `langId` the interface language and relabels every registered window,
// in the order they registered.
void ChangeUiLanguage(uint16_t langId);

}  // namespace app
