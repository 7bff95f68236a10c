#pragma once
// An application button of the home page: icon over text, a blue glow while the
// mouse is over it, and a left press sends the application's page index.
#include <QPointer>
#include <QToolButton>

#include <formkit/base/ShadowEffect.h>

class ToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToolButton(QWidget* parent = nullptr);
    ~ToolButton() override;

    void setIconPath(const QString& path);
    QString iconPath() const { return m_strIconPath; }
    void setLogoPath(const QString& path) { m_strLogoPath = path; }
    QString logoPath() const { return m_strLogoPath; }
    void setIndex(int index) { m_nIndex = index; }
    int index() const { return m_nIndex; }
    ShadowEffect* shadow() const { return m_pShadow; }

signals:
    void sgSendBtnIndex(int nIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_strIconPath;
    QString m_strLogoPath;
    int m_nIndex = 0;
    QPointer<ShadowEffect> m_pShadow; // lives beside the button, under it
};
