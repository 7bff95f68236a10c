#pragma once

// A tool button of the TV-wall page: the skin's picture by object name
// ("_N", "_S", "_D"), the text at the bottom; flags for the tool bar's layout.

#include <QPushButton>
#include <QString>

class QTvMenuButton : public QPushButton {
    Q_OBJECT
public:
    QTvMenuButton(QWidget* parent, const QString& toolId, bool fixed);

    QString GetToolId() const { return m_strToolId; }
    bool IsOverflowed() const { return m_bOverflowed; }
    void SetOverflowed(bool overflowed) { m_bOverflowed = overflowed; }
    bool IsAvailable() const { return m_bAvailable; }
    void SetAvailable(bool available) { m_bAvailable = available; }
    bool IsFixed() const { return m_bFixed; }
    bool IsUnlisted() const { return m_bUnlisted; }
    void SetUnlisted(bool unlisted) { m_bUnlisted = unlisted; }

    // Object name := base + suffix ("_N", "_S", "_D"), style re-polished.
    void SetLook(const QString& baseName, const char* suffix);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bOverflowed = false;
    bool m_bAvailable = true;
    QString m_strToolId;
    bool m_bFixed;
    bool m_bUnlisted = false;
};
