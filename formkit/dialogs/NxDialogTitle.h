#pragma once

#include <formkit/FormkitExport.h>
#include <formkit/dialogs/NxBaseWindowTitle.h>

class QHBoxLayout;
class QLayout;

namespace NXGUI {

class NxWindowTitleLabel;

// The frameless dialog's title bar: the title label first, then whatever the
// dialog appends (its custom title widgets and its buttons).
class FORMKIT_EXPORT NxDialogTitle : public NxBaseWindowTitle {
    Q_OBJECT
public:
    explicit NxDialogTitle(QWidget* parent = nullptr);
    ~NxDialogTitle() override;

    void SetTitleText(const QString& text);
    QString TitleText() const;
    void SetTitleAlignment(Qt::Alignment alignment);
    void AddWidget(QWidget* widget);
    void AddLayout(QLayout* layout);
    void SetContentsMargins(int left, int top, int right, int bottom);
    void SetSpacing(int spacing);

    NxWindowTitleLabel* titleLabel() const { return m_pTitleLabel; }

private:
    NxWindowTitleLabel* m_pTitleLabel = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
};

} // namespace NXGUI
