#pragma once
// Running a dialog modally with a set-up step, and ending it from that set-up.
//
// A dialog's set-up runs before its modal loop, as it does on the platform the
// dialogs were designed for. Qt ignores accept() or done() before or during a
// dialog's first show (exec() shows it again and waits), so a set-up that
// decides to end the dialog asks for it with EndDialogQueued and returns; the
// dialog then ends as soon as its loop runs.
#include <functional>

class QDialog;

namespace app {

// Runs `init`, then the dialog's modal loop; answers the dialog's result.
// `init` answering false ends the dialog with Rejected before it shows.
int RunModal(QDialog& dialog, const std::function<bool()>& init);

// Ends `dialog` with `result` from its event loop, once that runs. Nothing
// happens when the dialog has gone by then.
void EndDialogQueued(QDialog& dialog, int result);

}  // namespace app
