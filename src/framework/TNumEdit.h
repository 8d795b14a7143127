#pragma once

#include <QLineEdit>
#include <functional>

namespace orvex {

// An unbound numeric edit: holds a Value shown with a fixed number of
// decimals, lets only a well-formed number be typed (whatever way the text
// arrives: keys, paste, drop, undo), and shows thousands separators while
// not focused.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    double Value() const;
    void setValue(double value);
    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    Qt::Alignment Alignment() const { return alignment(); }
    void setAlignmentProperty(Qt::Alignment a) { setAlignment(a | Qt::AlignVCenter); }
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);
    double MinValue() const { return m_minValue; }
    double MaxValue() const { return m_maxValue; }
    void setMinValue(double v) { m_minValue = v; }
    void setMaxValue(double v) { m_maxValue = v; }
    // Runs when the user leaves with a value outside [MinValue, MaxValue]
    // (both 0: no range); the focus stays in the edit.
    std::function<void(TNumEdit *)> OnOutOfRange;

    // The value in fixed notation ("1234,50") and as shown unfocused ("1.234,50").
    QString fixedText() const;
    QString displayText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static double parse(const QString &text);
    QChar decimalSeparator() const;
    void showValue(double value);
    void normalize();  // any edit not made by the key rules ends well-formed

    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_normalizing = false;
    bool m_selectOnClick = false;
};

} // namespace orvex
