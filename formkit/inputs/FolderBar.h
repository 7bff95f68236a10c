#pragma once

#include <formkit/FormkitExport.h>

#include <QString>
#include <QVector>
#include <QWidget>

class QButtonGroup;

// One section of the folder bar: its title and its widget.
struct FORMKIT_EXPORT FolderBarItem {
    QString title;
    QWidget* widget = nullptr;
};

// An accordion: titled 30-pixel headers with one open section whose widget takes
// the height the headers leave; switching slides the sections in between.
class FORMKIT_EXPORT FolderBar : public QWidget {
    Q_OBJECT
public:
    explicit FolderBar(QWidget* parent = nullptr);
    ~FolderBar() override;

    void addItem(QWidget* widget, const QString& title);

    int currentIndex() const { return m_nCurrentIndex; }
    int previousIndex() const { return m_nPreviousIndex; }

    static const int kHeaderHeight = 30;
    static const int kAnimationMs = 300;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onButtonClicked(int index);

private:
    void updateLayout();
    void move_item_index(int index, bool down);
    int contentHeight() const;
    // Closed sections' widgets are hidden once nothing slides: lying under the
    // open one, they would show through wherever it is not opaque.
    void showOnlyOpenSection();

    QVector<FolderBarItem> m_vecItems;
    QButtonGroup* m_pButtonGroup = nullptr;
    QWidget* m_pCurrentWidget = nullptr;
    int m_nCurrentIndex = -1;
    int m_nPreviousIndex = -1;
    int m_nSlidesRunning = 0;
};
