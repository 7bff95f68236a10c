#pragma once

// The one way the TV-wall page tells the operator that a request to a device
// failed and why: what failed, then the device's error code, or that no
// device took the request (the device went or is not served).

#include <QCoreApplication>
#include <QString>

class FailureNotice {
    Q_DECLARE_TR_FUNCTIONS(FailureNotice)
public:
    // "<what> (error code N)", or "<what> (the device is not available)" for code 0.
    static QString Text(const QString& what, unsigned errorCode);
    // The text as an error toast.
    static void Show(const QString& what, unsigned errorCode);
};
