/*
 * Runs a dialog after its set-up step, or ends it later through the event loop.
 */
#include "app/dialogs/ModalRun.h"

#include <QDialog>
#include <QMetaObject>
#include <QPointer>

namespace app {

int RunModal(QDialog& dialog, const std::function<bool()>& init)
{
    if (init && !init())
        return QDialog::Rejected;
    return dialog.exec();
}

void EndDialogQueued(QDialog& dialog, int result)
{
    // The dialog may be destroyed before the queued call runs; guard is null then.
    QPointer<QDialog> guard(&dialog);
    QMetaObject::invokeMethod(
        &dialog,
        [guard, result] {
            if (guard)
                guard->done(result);
        },
        Qt::QueuedConnection);
}

}  // namespace app
