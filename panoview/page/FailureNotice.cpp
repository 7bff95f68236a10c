/*
 * Words a failed request and shows that same wording as a toast.
 */
#include "FailureNotice.h"

#include <formkit/feedback/NotifyManager.h>

QString FailureNotice::Text(const QString& what, unsigned errorCode)
{
    const QString reason = errorCode == 0 ? tr("the device is not available") : tr("error code %1").arg(errorCode);
    // One arg call fills both places, so a "%2" inside what stays as it is.
    return tr("%1 (%2)").arg(what, reason);
}

void FailureNotice::Show(const QString& what, unsigned errorCode)
{
    NotifyManager::addNotify(Text(what, errorCode), 1);
}
