#pragma once

// The kit's text field: checks its text against a pattern and a length limit
// (counted in bytes of several kinds), shows a failed check in the shared
// error bubble next to the field and marks itself with the property "error".
#include <formkit/FormkitExport.h>

#include <QLineEdit>
#include <QRegularExpression>

#include <string>

namespace NXGUI {

class FORMKIT_EXPORT NxLineEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool error READ errorState WRITE setErrorState)
public:
    // Fixed underlying type: pages may pass other numbers, which count as the defaults.
    enum CharByteNumType : int {
        ByteLocal8Bit = 0,
        ByteMixed = 1,
        ByteUtf8 = 2
    };
    enum ErrorHintDisplayPosition : int {
        HintRight = 0,
        HintLeft = 1,
        HintTop = 2,
        HintBottom = 3
    };

    explicit NxLineEdit(QWidget* parent = nullptr);
    ~NxLineEdit() override;

    // An empty pattern turns the check off. A pattern that does not compile
    // is refused with a warning and leaves the check off.
    void setRegExpValidator(const wchar_t* pattern, QString errorText);
    // Limits of 0 or less are ignored (an earlier limit stays).
    void setLimitText(int maxLength, QString errorText);
    void setCodeType(CharByteNumType type);
    // When set, text over the limit is cut back instead of reported.
    void setExceedMaxStopInput(bool stop);
    void setShowErrorHintPosition(ErrorHintDisplayPosition position);
    // Display time of the one bubble shared by every line edit.
    void setShowErrorHintTime(int ms);

    void setErrorState(bool error);
    bool errorState() const;
    void showErrorHint(bool show, QString text);
    // Final check of the current text; true when it passes.
    bool JudgeErrorState();

    // Length of a text as the current counting mode counts it.
    int TextLength(const QString& text) const;
    bool HasValidPattern() const { return m_hasRegExp && !m_pattern.empty(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void OntextEdited(const QString& text);
    void OnEditChanged(const QString& text);

private:
    bool IsRegexMatch(const QString& text, const wchar_t* pattern);
    int GetAsciiCharNum(const QByteArray& utf8) const;
    bool IsAlphaString(const QString& text);
    bool PatternMatches(const QString& text) const;
    QString LongestFittingPrefix(const QString& text) const;
    void Repolish();

    bool m_errorState = false;
    bool m_hasRegExp = false;
    std::wstring m_pattern;
    QRegularExpression m_regExp;
    QString m_regExpErrorText;
    int m_limit = 0;
    QString m_limitErrorText;
    int m_hintPosition = HintTop;
    int m_codeType = ByteLocal8Bit;
    bool m_stopInputOverLimit = false;
    bool m_inTextChange = false;
};

} // namespace NXGUI
