/*
 * Checks the text on every change and again on demand in JudgeErrorState, the length before the
 * pattern. A failure goes through showErrorHint, which sets the error flag, has the sheet
 * re-evaluated and shows the shared bubble. The user's next edit clears that mark, and the change
 * check may set it again. With setExceedMaxStopInput on, typed or pasted text over the limit is
 * cut to its longest fitting prefix instead, and the rest is checked against the pattern.
 */
#include "NxLineEdit.h"

#include <formkit/feedback/NxTipLabel.h>

#include <QMouseEvent>
#include <QStyle>

#include <cstring>

namespace NXGUI {

namespace {
// Anchored once here, so every check is a full match.
QRegularExpression CompileFull(const QString& pattern)
{
    // With [0-9]{3}, the text 1234 fails; a plain search would accept it for its first three
    // digits.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}
} // namespace

NxLineEdit::NxLineEdit(QWidget* parent) : QLineEdit(parent)
{
    NxTipLabel::Instance()->hide();
    connect(this, &QLineEdit::textEdited, this, &NxLineEdit::OntextEdited);
    connect(this, &QLineEdit::textChanged, this, &NxLineEdit::OnEditChanged);
}

NxLineEdit::~NxLineEdit() = default;

void NxLineEdit::setRegExpValidator(const wchar_t* pattern, QString errorText)
{
    // An empty m_pattern is what switches the check off. m_hasRegExp and m_regExp may keep values
    // from an earlier pattern, so callers test m_pattern as well.
    m_pattern = pattern ? std::wstring(pattern) : std::wstring();
    if (m_pattern.empty())
        return;
    const QString text = QString::fromStdWString(m_pattern);
    QRegularExpression compiled = CompileFull(text);
    if (!compiled.isValid()) {
        qWarning("NxLineEdit::setRegExpValidator: invalid pattern \"%s\": %s", qUtf8Printable(text),
                 qUtf8Printable(compiled.errorString()));
        m_pattern.clear();
        m_regExp = QRegularExpression();
        return;
    }
    m_regExp = compiled;
    m_hasRegExp = true;
    m_regExpErrorText = errorText;
}

void NxLineEdit::setLimitText(int maxLength, QString errorText)
{
    if (maxLength <= 0)
        return;
    m_limit = maxLength;
    m_limitErrorText = errorText;
}

void NxLineEdit::setCodeType(CharByteNumType type)
{
    m_codeType = type;
}
void NxLineEdit::setExceedMaxStopInput(bool stop)
{
    m_stopInputOverLimit = stop;
}
void NxLineEdit::setShowErrorHintPosition(ErrorHintDisplayPosition position)
{
    m_hintPosition = position;
}
void NxLineEdit::setShowErrorHintTime(int ms)
{
    NxTipLabel::Instance()->SetShowTime(ms);
}
// Stores the flag only; the look follows once Repolish runs.
void NxLineEdit::setErrorState(bool error)
{
    m_errorState = error;
}
bool NxLineEdit::errorState() const
{
    return m_errorState;
}

void NxLineEdit::Repolish()
{
    // Re-evaluates the sheet's rules on "error".
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void NxLineEdit::showErrorHint(bool show, QString text)
{
    if (show) {
        // Selecting everything moves the cursor, so OnEditChanged puts it back after calling this.
        selectAll();
        setErrorState(true);
        Repolish();
        // The position may be any number; one outside 0 to 3 is replaced by HintTop for good.
        if (m_hintPosition < HintRight || m_hintPosition > HintBottom)
            m_hintPosition = HintTop;
        NxTipLabel::Instance()->ShowTip(this, text, m_hintPosition);
    } else {
        NxTipLabel::Instance()->hide();
        setErrorState(false);
        Repolish();
    }
}

// In UTF-8 an ASCII character is one byte up to 127 and the bytes of other characters are all
// above it, so counting bytes counts characters. Stops at a zero byte.
int NxLineEdit::GetAsciiCharNum(const QByteArray& utf8) const
{
    int count = 0;
    for (char c : utf8) {
        if (c == 0)
            break;
        const unsigned char b = static_cast<unsigned char>(c);
        if (b <= 127)
            ++count;
    }
    return count;
}

// Accepts any codes from 1 to 127, digits and spaces included, and also the empty string.
bool NxLineEdit::IsAlphaString(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 1 || c.unicode() > 127)
            return false;
    }
    return true;
}

// For two ASCII letters and one Chinese character, ByteMixed gives 2 * 2 + 3 = 7 and ByteUtf8
// gives 2 + 3 = 5. Other modes count the bytes of the locale's encoding.
int NxLineEdit::TextLength(const QString& text) const
{
    switch (m_codeType) {
    case ByteMixed: {
        const int a = GetAsciiCharNum(text.toUtf8());
        return 2 * a + 3 * (text.size() - a);
    }
    case ByteUtf8: {
        const int a = GetAsciiCharNum(text.toUtf8());
        return a + 3 * (text.size() - a);
    }
    default:
        return text.toLocal8Bit().size();
    }
}

// Compiles the given pattern on each call and leaves the field's own pattern alone.
bool NxLineEdit::IsRegexMatch(const QString& text, const wchar_t* pattern)
{
    if (text.isEmpty() || !pattern)
        return false;
    const QRegularExpression re = CompileFull(QString::fromWCharArray(pattern));
    return re.isValid() && re.match(text).hasMatch();
}

// Empty text fails even a pattern such as .* that would match it. JudgeErrorState therefore
// reports an empty field when a pattern is set, while OnEditChanged skips empty text.
bool NxLineEdit::PatternMatches(const QString& text) const
{
    return !text.isEmpty() && m_regExp.isValid() && m_regExp.match(text).hasMatch();
}

QString NxLineEdit::LongestFittingPrefix(const QString& text) const
{
    // Lengths grow with the prefix, so bisect over character boundaries.
    QVector<int> bounds{0};
    bounds.reserve(text.size() + 1);
    for (int i = 0; i < text.size();) {
        // A surrogate pair is one step, so a cut cannot split it.
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        bounds.append(i);
    }
    int lo = 0, hi = bounds.size() - 1;
    while (lo < hi) {
        // Rounding up is needed: with hi = lo + 1, rounding down would give mid = lo and the loop
        // would not end. For lengths 0, 1, 4, 5 and a limit of 4, mid is 2 (fits), then 3 (too
        // long), leaving 2.
        const int mid = (lo + hi + 1) / 2;
        if (TextLength(text.left(bounds[mid])) <= m_limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(bounds[lo]);
}

bool NxLineEdit::JudgeErrorState()
{
    // Clears an earlier mark first, so a passing text ends unmarked.
    showErrorHint(false, QString());
    const QString current = text();
    if (m_limit > 0 && TextLength(current) > m_limit) {
        showErrorHint(true, m_limitErrorText);
        return false;
    }
    if (m_hasRegExp) {
        if (m_pattern.empty())
            return true;
        if (!PatternMatches(current)) {
            showErrorHint(true, m_regExpErrorText);
            return false;
        }
    }
    return true;
}

void NxLineEdit::mousePressEvent(QMouseEvent* event)
{
    // Emitted on the press, before the base class moves the cursor.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLineEdit::mousePressEvent(event);
}

void NxLineEdit::OntextEdited(const QString&)
{
    if (!m_errorState)
        return;
    NxTipLabel::Instance()->hide();
    setErrorState(false);
    Repolish();
}

void NxLineEdit::OnEditChanged(const QString& changed)
{
    // Our own cut below changes the text again; that change is handled here.
    if (m_inTextChange || changed.isEmpty())
        return;
    // sender() is null outside a signal, so a direct call would check nothing.
    QLineEdit* edit = qobject_cast<QLineEdit*>(sender());
    if (!edit)
        return;
    const int cursor = edit->cursorPosition();
    QString current = changed;

    if (m_limit > 0 && TextLength(current) > m_limit) {
        if (!m_stopInputOverLimit) {
            showErrorHint(true, m_limitErrorText);
            edit->setCursorPosition(cursor);
            return;
        }
        // Cut a paste of any length back in one step.
        current = LongestFittingPrefix(current);
        // setText emits textChanged before it returns; without the flag the pattern would be
        // checked twice.
        m_inTextChange = true;
        setText(current);
        m_inTextChange = false;
        // Happens when even the first character is over the limit.
        if (current.isEmpty())
            return;
    }

    if (m_hasRegExp && !m_pattern.empty() && !PatternMatches(current)) {
        // The cursor from before the cut may lie past the shortened text: 12 becomes 10 after a
        // cut to ten characters, while 3 stays 3.
        const int keep = qMin(edit->cursorPosition(), qMin(cursor, current.size()));
        showErrorHint(true, m_regExpErrorText);
        edit->setCursorPosition(keep);
    }
}

} // namespace NXGUI
