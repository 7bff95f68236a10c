/*
 * Draws a caption as copies of one padded text laid side by side and moves them one pixel per
 * timer tick. SetInfo pads the text with the label's font and width of that moment, then starts
 * the timer; timerEvent advances m_nOffset, and paintEvent turns it into the place of the first
 * copy. Font and width must be set before SetInfo, since a later change does not pad the text
 * again.
 */
#include <formkit/TVWall/QOSDShowLabel.h>

#include <QFontMetrics>
#include <QPainter>
#include <QTimerEvent>

namespace NXGUI {

namespace {
// Spaces that pad `from` pixels up to `to`; 0 in a font whose space has no width.
int PaddingSpaces(const QFontMetrics& metrics, const QString& line, int from, int to)
{
    const int space = metrics.horizontalAdvance(line + QLatin1Char(' ')) - from;
    if (space <= 0 || to <= from)
        return 0;
    // Rounds down: from 63 to 100 pixels with a 5-pixel space gives 37 / 5 = 7.
    return (to - from) / space;
}
} // namespace

QString FormatCaptionLines(const QString& text, int alignment, const QFontMetrics& metrics)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // The cut comes before empty lines are left out, so they count towards the limit.
    if (lines.size() > QOSDShowLabel::kMaxLines)
        lines = lines.mid(0, QOSDShowLabel::kMaxLines);
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    int longest = 0;
    // Longest means most characters, not most pixels, and the first of equals wins. In a
    // proportional font a line with fewer characters can be wider; PaddingSpaces then gives 0.
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].size() > lines[longest].size())
            longest = i;
    }
    const int longestWidth = lines.isEmpty() ? 0 : metrics.horizontalAdvance(lines[longest]);
    QStringList shown;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        QString padded = line;
        if (line.size() < lines[longest].size()) {
            const int width = metrics.horizontalAdvance(line);
            int n = PaddingSpaces(metrics, line, width, longestWidth);
            if (alignment == 1) {
                // An odd count is rounded up so that both sides match: 7 becomes 8, four on each
                // side.
                if (n % 2 == 1)
                    ++n;
                padded = QString(n / 2, QLatin1Char(' ')) + line + QString(n / 2, QLatin1Char(' '));
            } else if (alignment == 2) {
                padded = QString(n + 1, QLatin1Char(' ')) + line;
            }
        }
        shown << padded;
    }
    return shown.join(QLatin1Char('\n'));
}

QOSDShowLabel::QOSDShowLabel(QWidget* parent, int index) : QLabel(parent), m_nIndex(index)
{
    setWindowOpacity(1.0);
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void QOSDShowLabel::SetInfo(QString text, QColor fontColor, QColor backColor, int& speed, int& alignment,
                            int& scrollType)
{
    m_nScrollType = scrollType;
    m_nAlign = alignment;
    m_bHasInfo = true;
    m_strText = text;
    const QFontMetrics metrics = fontMetrics();
    m_strShowText = FormatCaptionLines(text, m_nAlign, metrics);
    const int w = metrics.horizontalAdvance(m_strShowText);
    // Trailing spaces fill the label's width, so a scrolling copy starts after it.
    const int space = metrics.horizontalAdvance(m_strShowText + QLatin1Char(' ')) - w;
    // With a width of 200, a text of 100 and a 5-pixel space this adds 1 + 100 / 5 = 21 spaces, so
    // one copy is 205 pixels wide.
    if (width() > w + 7 && space > 0)
        m_strShowText += QString(1 + (width() - w) / space, QLatin1Char(' '));
    setText(m_strShowText);
    m_clrFont = fontColor;
    m_clrBack = backColor;
    m_nSpeed = speed;
    RestartScrolling();
    update();
    updateGeometry();
}

QSize QOSDShowLabel::sizeHint() const
{
    return fontMetrics().size(0, m_strShowText);
}

void QOSDShowLabel::RestartScrolling()
{
    // The old timer goes first, so repeated calls never leave two running. Speed 0 also puts the
    // offset back to 0; a speed outside 0..4 stops the text where it is.
    if (m_nTimerId != 0) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    static const int kTickMs[] = {0, 42, 20, 15, 13};
    if (m_nSpeed == 0)
        m_nOffset = 0;
    else if (m_nSpeed >= 1 && m_nSpeed <= 4)
        m_nTimerId = startTimer(kTickMs[m_nSpeed], Qt::CoarseTimer);
}

void QOSDShowLabel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nTimerId || m_nTimerId == 0) {
        QLabel::timerEvent(event);
        return;
    }
    ++m_nOffset;
    // This width is also the distance between copies in paintEvent, so the jump back to 0 does not
    // show.
    if (m_nOffset >= fontMetrics().horizontalAdvance(m_strShowText))
        m_nOffset = 0;
    scroll(-1, 0);
}

void QOSDShowLabel::paintEvent(QPaintEvent*)
{
    const QFontMetrics metrics = fontMetrics();
    const int w = metrics.horizontalAdvance(m_strShowText);
    // A zero width must not reach the loop below, which advances by w.
    if (!m_bHasInfo || w < 1)
        return;
    QPainter painter(this);
    painter.setPen(m_clrBack);
    painter.setBrush(m_clrBack);
    painter.drawRect(rect());
    painter.setPen(m_clrFont);
    int x;
    if (m_nScrollType == 1)
        x = -m_nOffset;
    else if (m_nScrollType == 0)
        x = m_nOffset - metrics.horizontalAdvance(m_strText);
    else
        return;
    for (; x < width(); x += w)
        painter.drawText(QRect(x, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter, m_strShowText);
}

void QOSDShowLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    RestartScrolling();
}

void QOSDShowLabel::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    if (m_nTimerId != 0)
        killTimer(m_nTimerId);
    // The offset stays, so showEvent resumes a moving text where it stopped.
    m_nTimerId = 0;
}

} // namespace NXGUI
