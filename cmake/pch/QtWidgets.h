// Precompiled once per target that uses it (velmora_precompile in
// VelmoraHelpers.cmake): the Qt and standard headers that nearly every widget
// source includes. Nothing of the project's own goes here, so a change of the
// project's headers never rebuilds it.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QString>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
